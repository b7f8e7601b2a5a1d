// The playground: the editor, the compiler's module, the DOS screen, the
// examples menu and the share link.
import { EditorView, keymap, lineNumbers, highlightActiveLine, Decoration } from '@codemirror/view';
import { EditorState, StateField, StateEffect } from '@codemirror/state';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { syntaxHighlighting, defaultHighlightStyle, bracketMatching, indentOnInput } from '@codemirror/language';
import { searchKeymap } from '@codemirror/search';
import { pascal } from './pascal.js';
import { compile, loadCompiler, helperExe } from './compiler.js';
import { DosRunner } from './dos.js';
import { encodeShare, decodeShare } from './share.js';
import { cp437, toCp437 } from './cp437.js';
import examples from './examples.gen.js';

// The examples that want a command line get one that works on drive C:,
// where the program's source lies as PROG.PAS.
const exampleArgs = { 'grep.pas': '-n -i writeln PROG.PAS' };

const $ = (id) => document.getElementById(id);
const sourceName = 'prog.pas';

// Changes are kept a moment after the last one (saveState, below).
let saveTimer = null;
function saveSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveState, 300);
}

// The line of the last error, marked until the text changes.
const setErrorLine = StateEffect.define();
const errorLineMark = Decoration.line({ class: 'cm-error-line' });
const errorLineField = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const e of tr.effects) {
      if (e.is(setErrorLine)) {
        if (e.value === null) return Decoration.none;
        return Decoration.set([errorLineMark.range(tr.state.doc.line(e.value).from)]);
      }
    }
    return tr.docChanged ? Decoration.none : marks;
  },
  provide: (f) => EditorView.decorations.from(f),
});

const editor = new EditorView({
  parent: $('editor'),
  state: EditorState.create({
    doc: '',
    extensions: [
      lineNumbers(), history(), highlightActiveLine(), bracketMatching(), indentOnInput(),
      syntaxHighlighting(defaultHighlightStyle), pascal, errorLineField,
      // An edited example is the user's own program.
      EditorView.updateListener.of((u) => {
        if (!u.docChanged) return;
        if (!u.transactions.some((t) => t.isUserEvent('load'))) $('examples').value = '';
        saveSoon();
      }),
      keymap.of([
        { key: 'Ctrl-Enter', run: () => { compileAndRun(); return true; } },
        { key: 'Ctrl-b', run: () => { compileOnly(); return true; } },
        indentWithTab, ...defaultKeymap, ...historyKeymap, ...searchKeymap,
      ]),
    ],
  }),
});

function setSource(text) {
  editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text }, userEvent: 'load' });
}

// The source as DOS keeps it: code page 437, '?' for what it lacks.
function sourceBytes() {
  return toCp437(editor.state.doc.toString());
}

function options() {
  return { optimize: $('opt-O').checked, checks: $('opt-C').checked };
}

function status(text, kind) {
  const s = $('status');
  s.textContent = text;
  s.className = kind || '';
}

// The line is marked, and the cursor put at the error's column: the token
// where the compiler stopped.
function showError(line) {
  const m = /^(.*)\((\d+)(?:,(\d+))?\): (.*)$/.exec(line);
  status(line, 'error');
  if (m && m[1] === sourceName && Number(m[2]) >= 1 && Number(m[2]) <= editor.state.doc.lines) {
    const n = Number(m[2]);
    const at = editor.state.doc.line(n);
    const pos = Math.min(at.from + Math.max(Number(m[3] || 1) - 1, 0), at.to);
    editor.dispatch({ effects: [setErrorLine.of(n), EditorView.scrollIntoView(pos, { y: 'center' })],
                      selection: { anchor: pos } });
    editor.focus();
  }
}

async function compileOnly() {
  editor.dispatch({ effects: setErrorLine.of(null) });
  status('Compiling...');
  const r = await compile(sourceName, sourceBytes(), { ...options(), positions: true });
  if (!r.ok) {
    $('download').hidden = true;
    showError(r.lines.join('\n') || 'The compiler stopped without a message.');
    return null;
  }
  status(r.lines.join('\n'), 'ok');
  if ($('download').href) URL.revokeObjectURL($('download').href);
  $('download').href = URL.createObjectURL(new Blob([r.exe], { type: 'application/octet-stream' }));
  $('download').hidden = false;
  return r.exe;
}

// A program that reads the keyboard or uses Crt's screen needs the console
// itself; any other, and any that is given input, has its output written to
// a file, which the page reads back and which is also shown on the DOS
// screen afterwards.
function wantsConsole(text) {
  const code = text.replace(/\{[^}]*\}/g, ' ').replace(/\/\/.*$/gm, ' ').replace(/'([^']|'')*'/g, "''");
  if (/\buses\b[^;]*\bcrt\b/i.test(code)) return true;
  // READ and READLN read the keyboard unless their first argument is a
  // TEXT variable.
  const files = new Set();
  for (const m of code.matchAll(/((?:[a-z_]\w*\s*,\s*)*[a-z_]\w*)\s*:\s*text\b/gi)) {
    for (const name of m[1].split(',')) files.add(name.trim().toUpperCase());
  }
  for (const m of code.matchAll(/\bread(?:ln)?\b\s*(\(\s*([a-z_]\w*)?)?/gi)) {
    if (!m[1] || !files.has((m[2] || '').toUpperCase())) return true;
  }
  return false;
}

// What a program that had the screen to itself left there, as lines of
// text without their trailing blanks.
function screenText(bytes) {
  if (!bytes || bytes.length < 2000) return '(the program left a graphics screen)';
  const rows = [];
  for (let y = 0; y < 25; y++) rows.push(cp437(bytes.subarray(y * 80, y * 80 + 80)).replace(/[ \u00a0]+$/, ''));
  while (rows.length && rows[rows.length - 1] === '') rows.pop();
  return rows.join('\n') + (rows.length ? '\n' : '');
}

const runner = new DosRunner($('screen'));
let runId = 0;

async function compileAndRun() {
  const id = ++runId;
  runner.speaker.enabled = $('sound').checked;
  runner.speaker.unlock();
  const exe = await compileOnly();
  if (id !== runId) return;
  if (!exe) {
    await runner.stop();
    $('output').textContent = '';
    $('exitcode').textContent = '';
    $('run-state').textContent = 'Not run: the compilation failed.';
    return;
  }
  const input = $('stdin').value === '' ? null : $('stdin').value;
  const captureOutput = input !== null || !wantsConsole(editor.state.doc.toString());
  $('output').textContent = captureOutput ? '' : '(this program has the DOS screen: its text follows when it ends)';
  $('exitcode').textContent = 'running';
  $('run-state').textContent = 'Starting DOSBox...';
  const started = performance.now();
  try {
    const helper = captureOutput ? await helperExe('err2out.pas') : null;
    const screenDump = captureOutput ? null : await helperExe('scrdump.pas');
    const r = await runner.run(exe, {
      captureOutput, input, helper, screenDump, args: $('args').value, source: sourceBytes(),
      onStarted: () => { $('run-state').textContent = 'Running (click the screen to type)'; },
    });
    if (id !== runId) return;
    if (captureOutput) $('output').textContent = r.output.replace(/\r\n/g, '\n');
    else $('output').textContent = screenText(r.screen);
    $('exitcode').textContent = String(r.exitCode);
    $('run-state').textContent = `Ended after ${((performance.now() - started) / 1000).toFixed(1)} s`;
  } catch (e) {
    if (id === runId) $('run-state').textContent = 'Stopped: ' + e.message;
  }
}

async function stopRun() {
  runId++;
  await runner.stop();
  $('run-state').textContent = 'Stopped';
  $('exitcode').textContent = '';
}

function share() {
  const hash = encodeShare({ source: editor.state.doc.toString(), ...options(),
                             args: $('args').value, input: $('stdin').value });
  window.history.replaceState(null, '', hash);
  const url = location.href;
  $('share-url').value = url;
  $('share-url').hidden = false;
  $('share-url').select();
  navigator.clipboard?.writeText(url).catch(() => {});
}

function loadFromHash() {
  const shared = decodeShare(location.hash);
  if (!shared) return false;
  setSource(shared.source);
  $('opt-O').checked = shared.optimize;
  $('opt-C').checked = shared.checks;
  $('args').value = shared.args;
  $('stdin').value = shared.input;
  $('examples').value = '';
  return true;
}

for (const ex of examples) {
  const o = document.createElement('option');
  o.value = ex.name;
  o.textContent = ex.name;
  $('examples').appendChild(o);
}
$('examples').addEventListener('change', () => {
  const ex = examples.find((e) => e.name === $('examples').value);
  if (ex) {
    setSource(ex.source);
    $('args').value = exampleArgs[ex.name] || '';
    $('stdin').value = '';
    status('');
  }
});
$('compile').addEventListener('click', compileOnly);
$('run').addEventListener('click', compileAndRun);
$('stop').addEventListener('click', stopRun);
$('share').addEventListener('click', share);
window.addEventListener('hashchange', loadFromHash);

// The last program, options and arguments stay in the browser's storage,
// so that a reload (or the next visit) goes on where the user stopped.
const storageKey = 'tarn-playground';
function saveState() {
  try {
    localStorage.setItem(storageKey, JSON.stringify({
      source: editor.state.doc.toString(), example: $('examples').value, ...options(),
      args: $('args').value, input: $('stdin').value,
    }));
  } catch { /* storage full or refused: nothing kept */ }
}
function loadState() {
  try {
    const saved = JSON.parse(localStorage.getItem(storageKey));
    if (!saved || typeof saved.source !== 'string') return false;
    setSource(saved.source);
    $('examples').value = examples.some((e) => e.name === saved.example) ? saved.example : '';
    $('opt-O').checked = !!saved.optimize;
    $('opt-C').checked = !!saved.checks;
    $('args').value = saved.args || '';
    $('stdin').value = saved.input || '';
    return true;
  } catch {
    return false;
  }
}

if (!loadFromHash() && !loadState()) {
  const hello = examples.find((e) => e.name === 'hello.pas') || examples[0];
  $('examples').value = hello.name;
  setSource(hello.source);
}
for (const id of ['examples', 'opt-O', 'opt-C', 'args', 'stdin']) {
  $(id).addEventListener('change', saveSoon);
  $(id).addEventListener('input', saveSoon);
}
window.addEventListener('pagehide', saveState);
// For the browser test and the console: the editor's text.
window.playground = { getSource: () => editor.state.doc.toString(),
                      setSource: (text) => { setSource(text); $('examples').value = ''; },
                      loudSamples: () => runner.speaker.loudSamples,
                      cursor: () => {
                        const head = editor.state.selection.main.head, line = editor.state.doc.lineAt(head);
                        return [line.number, head - line.from + 1];
                      } };
$('sound').addEventListener('change', () => { runner.speaker.enabled = $('sound').checked; });
loadCompiler().then(() => { document.body.dataset.ready = '1'; status('Ready.'); });

// Kept for reloading without the network; served only over http(s).
if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
