'use strict';
// The TARN extension: tasks that compile the current file and run it in
// dosrun or DOSBox, with the compiler's errors put on their line and
// column by the "$tarn" problem matcher; and the debugger, which is
// dosrun --debug speaking the Debug Adapter Protocol.
const vscode = require('vscode');
const { ACTIONS, taskSteps, runSteps } = require('./tasks');

const LABELS = { compile: 'compile', dosrun: 'run in dosrun', dosbox: 'run in DOSBox' };

function settings() {
  const c = vscode.workspace.getConfiguration('tarn');
  return {
    compilerPath: c.get('compilerPath'), dosrunPath: c.get('dosrunPath'), dosboxPath: c.get('dosboxPath'),
    optimize: c.get('optimize'), runtimeChecks: c.get('runtimeChecks'), debugInfo: c.get('debugInfo'),
    positions: c.get('positions'),
    dosrunArgs: c.get('dosrunArgs'),
  };
}

function activeFile() {
  const e = vscode.window.activeTextEditor;
  return e && e.document.uri.scheme === 'file' ? e.document.uri.fsPath : undefined;
}

// Compiling is one process, which VS Code runs and reads with the
// matcher itself. Compile and run are steps in a terminal of the
// extension's own, so that they follow one another the same way on every
// platform.
function makeTask(definition, scope) {
  const file = definition.file || activeFile();
  const exec = definition.action === 'compile' && file ? compileExecution(file) : stepsExecution();
  const task = new vscode.Task(definition, scope || vscode.TaskScope.Workspace, LABELS[definition.action],
    'tarn', exec, ['$tarn']);
  if (definition.action === 'compile') task.group = vscode.TaskGroup.Build;
  task.presentationOptions = { reveal: vscode.TaskRevealKind.Always, clear: true };
  return task;
}

function compileExecution(file) {
  const { cwd, steps: [step] } = taskSteps('compile', settings(), file);
  return new vscode.ProcessExecution(step.command, step.args, { cwd });
}

function stepsExecution() {
  return new vscode.CustomExecution(async (resolved) => {
    const file = resolved.file || activeFile();
    const write = new vscode.EventEmitter();
    const close = new vscode.EventEmitter();
    let send = () => {};
    return {
      onDidWrite: write.event,
      onDidClose: close.event,
      handleInput: (text) => send(text),
      open: async () => {
        if (!file) { write.fire('TARN: no file to compile\r\n'); close.fire(1); return; }
        const doc = vscode.workspace.textDocuments.find((d) => d.uri.fsPath === file);
        if (doc && doc.isDirty) await doc.save();
        const status = await runSteps(taskSteps(resolved.action, settings(), file), (t) => write.fire(t),
          (s) => { send = s; });
        close.fire(status);
      },
      close: () => {},
    };
  });
}

function activate(context) {
  context.subscriptions.push(vscode.tasks.registerTaskProvider('tarn', {
    provideTasks: () => ACTIONS.map((action) => makeTask({ type: 'tarn', action })),
    resolveTask: (task) => (ACTIONS.includes(task.definition.action) ? makeTask(task.definition, task.scope) : undefined),
  }));
  for (const [command, action] of [['tarn.compile', 'compile'], ['tarn.runDosrun', 'dosrun'], ['tarn.runDosbox', 'dosbox']]) {
    context.subscriptions.push(vscode.commands.registerCommand(command,
      () => vscode.tasks.executeTask(makeTask({ type: 'tarn', action }))));
  }
  if (vscode.debug) {
    context.subscriptions.push(vscode.debug.registerDebugAdapterDescriptorFactory('tarn', {
      createDebugAdapterDescriptor: () => new vscode.DebugAdapterExecutable(settings().dosrunPath, ['--debug']),
    }));
  }
}

function deactivate() {}

module.exports = { activate, deactivate };
