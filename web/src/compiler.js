// The compiler's WebAssembly module (assets/tarn.js, which defines
// createTarn): one instance, the source in its file system, one call of
// tarn_compile for each compilation.
/* global createTarn */
import err2outSource from './err2out.pas';
import scrdumpSource from './scrdump.pas';

let instance = null;
let printed = [];

export async function loadCompiler() {
  if (!instance) {
    instance = createTarn({
      locateFile: (name) => 'assets/' + name,
      print: (line) => printed.push(line),
      printErr: (line) => printed.push(line),
    }).then((m) => {
      m.FS.mkdir('/prog');
      m.FS.chdir('/prog');
      return m;
    });
  }
  return instance;
}

// { ok, exe (Uint8Array or null), lines (what the compiler printed) }
// With positions, an error names its column too: file(line,column).
export async function compile(name, source, { optimize = false, checks = false, positions = false } = {}) {
  const m = await loadCompiler();
  const exeName = name.replace(/\.pas$/i, '') + '.exe';
  m.FS.writeFile(name, source);
  try { m.FS.unlink(exeName); } catch { /* none yet */ }
  printed = [];
  const status = m.ccall('tarn_compile', 'number', ['string', 'string', 'number', 'number', 'number'],
    [name, exeName, optimize ? 1 : 0, checks ? 1 : 0, positions ? 1 : 0]);
  const lines = printed;
  printed = [];
  const exe = status === 0 ? m.FS.readFile(exeName) : null;
  return { ok: status === 0, exe, lines };
}

// The page's two helpers, each compiled once: ERR2OUT.EXE runs PROG.EXE
// with its standard error joined to its standard output (err2out.pas),
// SCRDUMP.EXE writes the text screen out (scrdump.pas).
const helperSources = { 'err2out.pas': err2outSource, 'scrdump.pas': scrdumpSource };
const helpers = {};
export function helperExe(name) {
  if (!helpers[name]) {
    helpers[name] = compile(name, helperSources[name]).then((r) => {
      if (!r.ok) throw new Error(r.lines.join(' '));
      return r.exe;
    });
  }
  return helpers[name];
}
