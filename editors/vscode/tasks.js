'use strict';
// What the extension's tasks run, apart from VS Code: the command lines
// built from the settings, and a runner that executes them one after
// another, as a terminal would show them.
const path = require('path');
const { spawn } = require('child_process');

const ACTIONS = ['compile', 'dosrun', 'dosbox'];

// The executable beside the source, named as the compiler names it: the
// extension of the file-name part replaced by .exe (a leading "." starts
// no extension).
function exeName(file) {
  const base = path.basename(file);
  const dot = base.lastIndexOf('.');
  return (dot > 0 ? base.slice(0, dot) : base) + '.exe';
}

// The steps of ACTION for FILE: each {command, args}, all run in the
// file's directory, so that the compiler's and the runner's file names
// are relative to it, as the problem matcher reads them.
function taskSteps(action, settings, file) {
  if (!ACTIONS.includes(action)) throw new Error(`unknown TARN task: ${action}`);
  const s = Object.assign({
    compilerPath: 'tarn', dosrunPath: 'dosrun', dosboxPath: 'dosbox',
    optimize: false, runtimeChecks: false, debugInfo: false, positions: true, dosrunArgs: ['--console'],
  }, settings);
  const flags = [];
  if (s.optimize) flags.push('-O');
  if (s.runtimeChecks) flags.push('-C');
  // The .dbg file for the debugger; the executable is the same.
  if (s.debugInfo) flags.push('-g');
  // The column too, so that the editor lands on the token.
  if (s.positions) flags.push('--positions');
  const steps = [{ command: s.compilerPath, args: [...flags, path.basename(file)] }];
  const exe = exeName(file);
  if (action === 'dosrun') steps.push({ command: s.dosrunPath, args: [...s.dosrunArgs, exe] });
  // DOSBox mounts the program's directory as C: and ends with it.
  if (action === 'dosbox') steps.push({ command: s.dosboxPath, args: [exe, '-exit'] });
  return { cwd: path.dirname(path.resolve(file)), steps };
}

// Runs the steps in order, stopping at the first that fails; WRITE gets
// the output with CR LF line ends (a terminal's), and the promise the exit
// status of the last step run. INPUT, when given, is called with a
// function that passes typed text on to the running step.
function runSteps(plan, write, input) {
  return new Promise((resolve) => {
    let i = 0;
    const next = (status) => {
      if (status !== 0 || i === plan.steps.length) { resolve(status); return; }
      const { command, args } = plan.steps[i++];
      write(`> ${[command, ...args].join(' ')}\r\n`);
      let child;
      try {
        child = spawn(command, args, { cwd: plan.cwd });
      } catch (e) {
        write(`${e.message}\r\n`);
        resolve(127);
        return;
      }
      if (input) input((text) => { if (child.stdin.writable) child.stdin.write(text); });
      const out = (d) => write(d.toString('latin1').replace(/\r?\n/g, '\r\n'));
      child.stdout.on('data', out);
      child.stderr.on('data', out);
      child.on('error', (e) => { write(`${command}: ${e.message}\r\n`); resolve(127); });
      child.on('close', (code) => next(code === null ? 1 : code));
    };
    next(0);
  });
}

module.exports = { ACTIONS, exeName, taskSteps, runSteps };
