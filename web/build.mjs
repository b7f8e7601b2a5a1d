// The page's build after the compiler's module: the examples into a
// module of their own, the script bundled with esbuild, DOSBox's files
// copied from the emulators package, and the list of every file that the
// page needs (for the service worker, and for the size report).
import { build } from 'esbuild';
import { readdirSync, readFileSync, writeFileSync, mkdirSync, copyFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cp437Text } from './src/cp437.js';

const web = dirname(fileURLToPath(import.meta.url));
const root = join(web, '..');
const assets = join(web, 'assets');
mkdirSync(join(assets, 'emulators'), { recursive: true });

const examples = readdirSync(join(root, 'examples')).filter((f) => f.endsWith('.pas')).sort()
  .map((name) => ({ name, source: cp437Text(readFileSync(join(root, 'examples', name))) }));
writeFileSync(join(web, 'src', 'examples.gen.js'),
  '// Written by build.mjs from examples/*.pas.\nexport default ' + JSON.stringify(examples, null, 1) + ';\n');

await build({
  entryPoints: [join(web, 'src', 'main.js')],
  bundle: true, minify: true, format: 'iife', target: 'es2020',
  outfile: join(assets, 'app.js'), logLevel: 'warning', loader: { '.pas': 'text' },
});

// The plain DOSBox build runs in a worker and needs nothing else.
const emu = join(web, 'node_modules', 'emulators', 'dist');
for (const f of ['emulators.js', 'wdosbox.js', 'wdosbox.wasm']) copyFileSync(join(emu, f), join(assets, 'emulators', f));

const files = ['./', 'index.html', 'style.css', 'assets/app.js', 'assets/tarn.js', 'assets/tarn.wasm',
  'assets/emulators/emulators.js', 'assets/emulators/wdosbox.js', 'assets/emulators/wdosbox.wasm'];
writeFileSync(join(assets, 'files.json'), JSON.stringify(files) + '\n');
let total = 0;
for (const f of files.slice(1)) total += statSync(join(web, f)).size;
console.log(`web/: ${files.length - 1} files, ${total} bytes in all (${(total / 1048576).toFixed(2)} MiB)`);
