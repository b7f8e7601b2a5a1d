'use strict';
// The tasks' command lines, and the runner on the real compiler and
// dosrun when TARN_BIN and DOSRUN_BIN name them (the CTest run does).
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { exeName, taskSteps, runSteps } = require('../tasks');

test('the executable is named as the compiler names it', () => {
  for (const [src, exe] of [['prog.pas', 'prog.exe'], ['a.b.pas', 'a.b.exe'], ['.pas', '.pas.exe'],
    ['prog', 'prog.exe'], ['/src/dir.d/game.pas', 'game.exe'], ['prog.exe', 'prog.exe']]) {
    assert.strictEqual(exeName(src), exe, src);
  }
});

test('settings become options, and each action its steps in the file\'s directory', () => {
  const file = path.join(os.tmpdir(), 'src', 'game.pas');
  const table = [
    [{}, 'compile', [['tarn', '--positions', 'game.pas']]],
    [{ positions: false }, 'compile', [['tarn', 'game.pas']]],
    [{ optimize: true, positions: false }, 'compile', [['tarn', '-O', 'game.pas']]],
    [{ optimize: true, runtimeChecks: true, compilerPath: '/opt/tarn/tarn' }, 'compile',
      [['/opt/tarn/tarn', '-O', '-C', '--positions', 'game.pas']]],
    [{ runtimeChecks: true, debugInfo: true }, 'compile', [['tarn', '-C', '-g', '--positions', 'game.pas']]],
    [{ runtimeChecks: true, positions: false }, 'dosrun',
      [['tarn', '-C', 'game.pas'], ['dosrun', '--console', 'game.exe']]],
    [{ dosrunArgs: [], positions: false }, 'dosrun', [['tarn', 'game.pas'], ['dosrun', 'game.exe']]],
    [{ dosboxPath: 'dosbox-x' }, 'dosbox', [['tarn', '--positions', 'game.pas'], ['dosbox-x', 'game.exe', '-exit']]],
  ];
  for (const [settings, action, want] of table) {
    const plan = taskSteps(action, settings, file);
    assert.strictEqual(plan.cwd, path.dirname(file));
    assert.deepStrictEqual(plan.steps.map((s) => [s.command, ...s.args]), want, JSON.stringify(settings));
  }
  assert.throws(() => taskSteps('debug', {}, file), /unknown TARN task/);
});

const tarn = process.env.TARN_BIN;
const dosrun = process.env.DOSRUN_BIN;
const real = { skip: !(tarn && dosrun) && 'TARN_BIN and DOSRUN_BIN not set' };

function scratch(source) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-tasks-'));
  fs.writeFileSync(path.join(dir, 'prog.pas'), source);
  return dir;
}

test('compile and run: the program\'s output, with terminal line ends', real, async () => {
  const dir = scratch("PROGRAM P;\nBEGIN\n  WRITELN('one');\n  WRITELN('two');\n  HALT(3)\nEND.\n");
  let out = '';
  const status = await runSteps(taskSteps('dosrun', { compilerPath: tarn, dosrunPath: dosrun, optimize: true },
    path.join(dir, 'prog.pas')), (t) => { out += t; });
  assert.strictEqual(status, 3);
  assert.match(out, /^> .* -O --positions prog\.pas\r\nWrite prog\.exe: \d+ bytes code, \d+ bytes data\.\r\n/);
  assert.match(out, /\r\none\r\ntwo\r\n$/);
  fs.rmSync(dir, { recursive: true });
});

test('a refused program stops before the run, its error line for the matcher', real, async () => {
  const dir = scratch("PROGRAM P;\nBEGIN\n  WRITELN(x)\nEND.\n");
  let out = '';
  const status = await runSteps(taskSteps('dosrun', { compilerPath: tarn, dosrunPath: dosrun },
    path.join(dir, 'prog.pas')), (t) => { out += t; });
  assert.strictEqual(status, 1);
  // With --positions, the default: the column of X.
  assert.match(out, /\r\nprog\.pas\(3,11\): Unknown identifier: X\r\n$/);
  assert.doesNotMatch(out, /dosrun/);
  fs.rmSync(dir, { recursive: true });
});

test('a missing compiler is reported, not thrown', async () => {
  let out = '';
  const status = await runSteps({ cwd: os.tmpdir(), steps: [{ command: 'tarn-no-such-program', args: [] }] },
    (t) => { out += t; });
  assert.strictEqual(status, 127);
  assert.match(out, /tarn-no-such-program: .*ENOENT/);
});
