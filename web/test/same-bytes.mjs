// The WebAssembly compiler against the native one: every program of the
// table, every example and the page's own helper, plain, -O, -C and
// -O -C, and every refused program of tests/errors, plain and with
// --positions, must give the same printed line, the same exit status and
// the same executable, byte for byte. One module instance compiles them
// all, as the page's does.
//   node web/test/same-bytes.mjs NATIVE_TARN
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const root = join(web, '..');
const native = resolve(process.argv[2] || join(root, 'build', 'tarn'));
const createTarn = createRequire(import.meta.url)(join(web, 'assets', 'tarn.js'));

let printed = [];
const m = await createTarn({
  // This emscripten fetches the module with fetch() when there is one,
  // which Node's cannot do for a file: the bytes are given instead.
  wasmBinary: readFileSync(join(web, 'assets', 'tarn.wasm')),
  print: (l) => printed.push(l), printErr: (l) => printed.push(l),
});

function programs(dir) {
  const out = [];
  for (const e of readdirSync(dir).sort()) {
    const p = join(dir, e);
    if (statSync(p).isDirectory()) out.push(...programs(p));
    else if (e.endsWith('.pas') && !e.startsWith('_')) out.push(p);
  }
  return out;
}

// A program's directory as the compiler sees it: its files beside it.
let slot = 0;
function wasmCompile(src, flags) {
  const dir = `/w${++slot}`;
  m.FS.mkdir(dir);
  for (const f of readdirSync(dirname(src))) {
    const p = join(dirname(src), f);
    if (statSync(p).isFile()) m.FS.writeFile(`${dir}/${f}`, readFileSync(p));
  }
  m.FS.chdir(dir);
  const name = basename(src), exe = name.replace(/\.pas$/, '.exe');
  printed = [];
  // Every option as the native compiler gets it (-O2, -Ol and the .flags
  // files' among them).
  const status = m.ccall('tarn_compile_options', 'number', ['string', 'string', 'string'], [name, exe, flags.join(' ')]);
  const bytes = m.FS.analyzePath(exe).exists ? Buffer.from(m.FS.readFile(exe)) : null;
  const result = { status, lines: printed.join('\n'), bytes };
  m.FS.chdir('/');
  for (const f of m.FS.readdir(dir)) if (f !== '.' && f !== '..') m.FS.unlink(`${dir}/${f}`);
  m.FS.rmdir(dir);
  return result;
}

function nativeCompile(src, flags) {
  const work = mkdtempSync(join(tmpdir(), 'tarn-same-'));
  try {
    for (const f of readdirSync(dirname(src))) {
      const p = join(dirname(src), f);
      if (statSync(p).isFile()) copyFileSync(p, join(work, f));
    }
    const name = basename(src), exe = join(work, name.replace(/\.pas$/, '.exe'));
    let status = 0, out;
    try {
      out = execFileSync(native, [...flags, name], { cwd: work, encoding: 'latin1' });
    } catch (e) {
      status = e.status; out = e.stdout;
    }
    return { status, lines: out.replace(/\n$/, ''), bytes: existsSync(exe) ? readFileSync(exe) : null };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

let passed = 0, failed = 0;
const modes = [[], ['-O'], ['-C'], ['-O', '-C']];
const table = [...programs(join(root, 'tests', 'programs')), ...programs(join(root, 'examples')),
  ...programs(join(web, 'src'))];
const refused = programs(join(root, 'tests', 'errors'));
for (const [list, modeList] of [[table, modes], [refused, [[], ['--positions']]]]) {
  for (const src of list) {
    const always = existsSync(src.replace(/\.pas$/, '.flags'))
      ? readFileSync(src.replace(/\.pas$/, '.flags'), 'utf8').split(/\s+/).filter(Boolean) : [];
    for (const mode of modeList) {
      const flags = [...mode, ...always.filter((f) => !mode.includes(f))];
      const a = nativeCompile(src, flags), b = wasmCompile(src, flags);
      const same = a.status === b.status && a.lines === b.lines &&
        (a.bytes === null ? b.bytes === null : b.bytes !== null && a.bytes.equals(b.bytes));
      if (same) { passed++; continue; }
      failed++;
      console.log(`FAIL ${src.slice(root.length + 1)} ${flags.join(' ')}: native ${a.status} ${JSON.stringify(a.lines)} ` +
        `${a.bytes?.length ?? 'no'} bytes, wasm ${b.status} ${JSON.stringify(b.lines)} ${b.bytes?.length ?? 'no'} bytes`);
    }
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
