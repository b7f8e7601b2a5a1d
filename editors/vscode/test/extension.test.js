'use strict';
// The extension's activation against a stand-in for VS Code's API: the
// tasks it provides, and a compile run through its terminal, on the real
// compiler when TARN_BIN names it.
const test = require('node:test');
const assert = require('node:assert');
const Module = require('module');
const fs = require('fs');
const os = require('os');
const path = require('path');

function fakeVscode(config, activeFile) {
  const registered = { providers: {}, commands: {}, executed: [] };
  class EventEmitter {
    constructor() { this.listeners = []; this.event = (f) => this.listeners.push(f); }
    fire(v) { for (const f of this.listeners) f(v); }
  }
  class Task {
    constructor(definition, scope, name, source, execution, matchers) {
      Object.assign(this, { definition, scope, name, source, execution, problemMatchers: matchers });
    }
  }
  class CustomExecution { constructor(cb) { this.callback = cb; } }
  class ProcessExecution { constructor(process, args, options) { Object.assign(this, { process, args, options }); } }
  const vscode = {
    EventEmitter, Task, CustomExecution, ProcessExecution,
    TaskScope: { Workspace: 'workspace' },
    TaskGroup: { Build: 'build' },
    TaskRevealKind: { Always: 'always' },
    workspace: { getConfiguration: () => ({ get: (k) => config[k] }), textDocuments: [] },
    window: { activeTextEditor: activeFile && { document: { uri: { scheme: 'file', fsPath: activeFile } } } },
    tasks: {
      registerTaskProvider: (type, p) => { registered.providers[type] = p; return {}; },
      executeTask: (t) => { registered.executed.push(t); },
    },
    commands: { registerCommand: (c, f) => { registered.commands[c] = f; return {}; } },
  };
  return { vscode, registered };
}

function loadExtension(vscode) {
  const resolve = Module._resolveFilename;
  Module._resolveFilename = function (req, ...rest) {
    return req === 'vscode' ? 'vscode' : resolve.call(this, req, ...rest);
  };
  require.cache.vscode = { id: 'vscode', filename: 'vscode', loaded: true, exports: vscode };
  delete require.cache[require.resolve('../extension')];
  try { return require('../extension'); } finally { Module._resolveFilename = resolve; }
}

const defaults = { compilerPath: process.env.TARN_BIN || 'tarn', dosrunPath: 'dosrun', dosboxPath: 'dosbox',
  optimize: false, runtimeChecks: true, positions: true, dosrunArgs: ['--console'] };

test('three tasks with the $tarn matcher; compile is the build task; commands run them', () => {
  const { vscode, registered } = fakeVscode(defaults);
  loadExtension(vscode).activate({ subscriptions: [] });
  const tasks = registered.providers.tarn.provideTasks();
  assert.deepStrictEqual(tasks.map((t) => t.name), ['compile', 'run in dosrun', 'run in DOSBox']);
  for (const t of tasks) assert.deepStrictEqual(t.problemMatchers, ['$tarn']);
  assert.strictEqual(tasks[0].group, 'build');
  assert.strictEqual(registered.providers.tarn.resolveTask({ definition: { type: 'tarn', action: 'debug' } }), undefined);
  registered.commands['tarn.runDosbox']();
  assert.strictEqual(registered.executed[0].definition.action, 'dosbox');
  // Every command the manifest names is registered.
  const pkg = require('../package.json');
  for (const c of pkg.contributes.commands) assert.ok(registered.commands[c.command], c.command);
});

test('the debugger is dosrun --debug, for the "tarn" launch configurations', () => {
  const { vscode } = fakeVscode(defaults);
  let factory;
  vscode.debug = { registerDebugAdapterDescriptorFactory: (type, f) => { factory = { type, f }; return {}; } };
  vscode.DebugAdapterExecutable = class { constructor(command, args) { Object.assign(this, { command, args }); } };
  loadExtension(vscode).activate({ subscriptions: [] });
  assert.strictEqual(factory.type, 'tarn');
  const d = factory.f.createDebugAdapterDescriptor({});
  assert.deepStrictEqual([d.command, d.args], ['dosrun', ['--debug']]);
  const pkg = require('../package.json');
  const dbg = pkg.contributes.debuggers.find((x) => x.type === 'tarn');
  assert.ok(dbg.configurationAttributes.launch.required.includes('program'));
  assert.strictEqual(dbg.initialConfigurations[0].preLaunchTask, 'tarn: compile');
});

test('compile is the compiler itself, in the file\'s directory, with the settings\' options', () => {
  const file = path.join(os.tmpdir(), 'src', 'game.pas');
  const { vscode, registered } = fakeVscode(Object.assign({}, defaults, { optimize: true }), file);
  loadExtension(vscode).activate({ subscriptions: [] });
  const exec = registered.providers.tarn.provideTasks()[0].execution;
  assert.strictEqual(exec.process, defaults.compilerPath);
  assert.deepStrictEqual(exec.args, ['-O', '-C', '--positions', 'game.pas']);
  assert.strictEqual(exec.options.cwd, path.dirname(file));
});

test('the run task compiles in a terminal, stops at the error and closes with its status', {
  skip: !process.env.TARN_BIN && 'TARN_BIN not set',
}, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-ext-'));
  const file = path.join(dir, 'bad.pas');
  fs.writeFileSync(file, "PROGRAM Bad;\nVAR a: ARRAY [1..3] OF INTEGER;\nBEGIN\n  a[1] := y\nEND.\n");
  const { vscode, registered } = fakeVscode(defaults, file);
  loadExtension(vscode).activate({ subscriptions: [] });
  const task = registered.providers.tarn.provideTasks()[1];
  const pty = await task.execution.callback(task.definition);
  let out = '';
  pty.onDidWrite((t) => { out += t; });
  const closed = new Promise((r) => pty.onDidClose(r));
  await pty.open();
  assert.strictEqual(await closed, 1);
  // The column of y, for the matcher.
  assert.match(out, /-C --positions bad\.pas\r\nbad\.pas\(4,11\): Unknown identifier: Y\r\n$/);
  fs.rmSync(dir, { recursive: true });
});
