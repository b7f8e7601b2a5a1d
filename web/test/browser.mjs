// The playground in headless Chromium (the system's browser, driven by
// playwright-core): serves web/ on 127.0.0.1, compiles and runs hello,
// shows a compile error at its line, runs plasma on the DOS screen and
// ends it with a key, and reopens a share link. Every wait is bounded; the
// server and the browser are stopped at the end.
//   node web/test/browser.mjs [--shot FILE]   (FILE: the page running plasma)
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const shotIndex = process.argv.indexOf('--shot');
const shotFile = shotIndex > 0 ? process.argv[shotIndex + 1] : null;
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Some part of the page's state, waited for; null after the limit.
async function waitFor(page, fn, arg, ms) {
  try {
    return await (await page.waitForFunction(fn, arg, { timeout: ms, polling: 100 })).jsonValue();
  } catch {
    return null;
  }
}

const exitCode = (page, ms) => waitFor(page, () => {
  const t = document.getElementById('exitcode').textContent;
  return t !== '' && t !== 'running' ? t : null;
}, null, ms);

function startServer() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', web],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    let seen = '';
    server.stdout.on('data', (d) => {
      seen += d;
      const m = /port (\d+)/.exec(seen);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    server.on('exit', () => reject(new Error('the server ended')));
  });
  return { server, port };
}

const { server, port: portPromise } = startServer();
// Each wait has its limit; this one is for the whole run.
const watchdog = setTimeout(() => {
  console.log('FAIL the browser test took more than 180 s');
  server.kill();
  process.exit(1);
}, 180000);
watchdog.unref();
const serverGone = new Promise((resolve) => server.on('exit', resolve));
async function stopServer() {
  server.kill();
  await Promise.race([serverGone, new Promise((r) => setTimeout(r, 5000))]);
}
const profile = mkdtempSync(join(tmpdir(), 'tarn-chromium-'));
let browser = null;
try {
  const base = `http://127.0.0.1:${await portPromise}/`;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, args, headless: true, viewport: { width: 1280, height: 720 }, timeout: 30000,
  });
  const foreign = [];
  browser.on('request', (r) => {
    if (!r.url().startsWith(base) && !/^(data|blob):/.test(r.url())) foreign.push(r.url());
  });
  const page = browser.pages()[0] || await browser.newPage();
  page.setDefaultTimeout(15000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));

  // Hello: from page load to its output in the text pane.
  const t0 = Date.now();
  await page.goto(base);
  const ready = await waitFor(page, () => document.body.dataset.ready === '1', null, 20000);
  check('the compiler loads', ready === true, `${Date.now() - t0} ms`);
  // Highlighting: reserved words, a built-in routine, a literal and a
  // comment each in a colour other than a plain name's.
  const colours = await page.evaluate(() => {
    const colourOf = (text) => {
      const walker = document.createTreeWalker(document.querySelector('.cm-content'), NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (n.textContent.trim() === text) return getComputedStyle(n.parentElement).color;
      }
      return null;
    };
    return { name: colourOf('Hello;') ?? colourOf('Hello'), keyword: colourOf('program'), begin: colourOf('begin'),
             literal: colourOf("'Hello, world!'"), plainText: getComputedStyle(document.querySelector('.cm-line')).color };
  });
  check('the editor highlights the dialect', colours.keyword !== null && colours.keyword === colours.begin &&
    colours.literal !== null && colours.literal !== colours.keyword && colours.keyword !== colours.plainText,
    JSON.stringify(colours));
  await page.click('#run');
  const helloCode = await exitCode(page, 30000);
  const output = await page.textContent('#output');
  check('hello runs in DOSBox', helloCode === '0' && output === 'Hello, world!\n',
    `exit code ${helloCode}, output ${JSON.stringify(output)}, ${Date.now() - t0} ms from page load`);
  const quiet = await page.evaluate(() => window.playground.loudSamples());
  const report = await page.textContent('#status');
  check('the size report is shown', /^Write prog\.exe: \d+ bytes code, \d+ bytes data\.$/.test(report), report);

  // The executable offered for download is the DOS program.
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.click('#download')]);
  const exeBytes = readFileSync(await download.path());
  // An MZ file holds its header and the code the size report names.
  const codeBytes = Number((/(\d+) bytes code/.exec(report) ?? [0, Infinity])[1]);
  check('the executable downloads', download.suggestedFilename() === 'prog.exe' &&
    exeBytes.subarray(0, 2).toString('latin1') === 'MZ' && exeBytes.length > codeBytes,
    `${download.suggestedFilename()}, ${exeBytes.length} bytes`);

  // A mistake on line 4: its one line, and that line marked in the editor.
  await page.evaluate(() => window.playground.setSource('program p;\nvar i: integer;\nbegin\n  i := j + 1\nend.\n'));
  await page.click('#compile');
  const error = await waitFor(page, () => document.getElementById('status').className === 'error' &&
    document.getElementById('status').textContent, null, 10000);
  const marked = await page.$$eval('.cm-error-line', (els) => els.map((e) => e.textContent));
  const cursor = await page.evaluate(() => window.playground.cursor());
  check('an error shows its line and column', error === 'prog.pas(4,8): Unknown identifier: J' &&
    marked.length === 1 && marked[0] === '  i := j + 1' && cursor.join() === '4,8',
    `${error} / marked ${JSON.stringify(marked)} / cursor ${cursor}`);

  // A run-time error with -C: its line, from standard error, among the
  // output, and exit code 201; the arguments reach the program as typed.
  await page.evaluate(() => window.playground.setSource(
    'program r;\nuses Dos;\nvar a: array [1..3] of integer; i: integer; s: string;\nbegin\n' +
    "  for i := 1 to ParamCount do begin ParamStr(i, s); writeln('[', s, ']') end;\n" +
    '  i := 4;\n  a[i] := 1\nend.\n'));
  await page.check('#opt-C');
  await page.fill('#args', '"a b" c');
  await page.click('#run');
  const rangeCode = await exitCode(page, 30000);
  const rangeOut = await page.textContent('#output');
  check('-C shows a range error with its line and code', rangeCode === '201' &&
    rangeOut === '[a b]\n[c]\nRuntime error 201 at prog.pas(7): Range check error\n',
    `exit code ${rangeCode}, output ${JSON.stringify(rangeOut)}`);
  await page.fill('#args', '');
  await page.uncheck('#opt-C');

  // Plasma: the DOS screen in mode 13h, many colours after a few seconds;
  // a key ends it.
  await page.selectOption('#examples', 'plasma.pas');
  await page.check('#opt-O');
  await page.click('#run');
  // The screen's statistics, looked at until they show the plasma (at most
  // 20 s: a slow machine draws its first frame later).
  const screenStats = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] + d[i + 1] + d[i + 2] > 48) lit++;
      colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    }
    return { width: c.width, height: c.height, lit: lit / (d.length / 4), colours: colours.size };
  });
  const plasmaShown = (st) => st.width === 320 && st.height === 200 && st.lit > 0.5 && st.colours > 64;
  await page.waitForTimeout(2000);
  let screen = await screenStats();
  for (let tries = 0; tries < 36 && !plasmaShown(screen); tries++) {
    await page.waitForTimeout(500);
    screen = await screenStats();
  }
  check('plasma draws on the DOS screen', plasmaShown(screen), JSON.stringify(screen));
  if (shotFile) await page.screenshot({ path: shotFile });
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  const plasmaCode = await exitCode(page, 15000);
  check('a key ends plasma', plasmaCode === '0', `exit code ${plasmaCode}`);

  // Typing on the DOS screen: a line for READLN, its text checked by the
  // program itself through its exit code.
  await page.uncheck('#opt-O');
  await page.evaluate(() => window.playground.setSource("program k;\nvar s: string;\nbegin\n" +
    "  write('Type: ');\n  readln(s);\n  if (s[0] = 'd') and (s[2] = 's') and (s[3] = ' ') and (s[5] = '2') and (s[6] = #0) then halt(7) else halt(3)\nend.\n"));
  await page.click('#run');
  await waitFor(page, () => document.getElementById('run-state').textContent.startsWith('Running'), null, 15000);
  await page.waitForTimeout(500);
  await page.focus('#screen');
  await page.keyboard.type('dos 42', { delay: 60 });
  await page.keyboard.press('Enter');
  const typedCode = await exitCode(page, 15000);
  const typedScreen = await page.textContent('#output');
  check('the DOS screen takes typed keys', typedCode === '7', `exit code ${typedCode}`);
  check('a console program\'s screen is shown as text', typedScreen.split('\n').includes('Type: dos 42'),
    JSON.stringify(typedScreen.slice(0, 200)));

  // The PC speaker: Crt's Sound reaches DOSBox's sound output.
  await page.evaluate(() => window.playground.setSource(
    'program b;\nuses Crt;\nbegin\n  Sound(440);\n  Delay(600);\n  NoSound\nend.\n'));
  await page.click('#run');
  const beepCode = await exitCode(page, 30000);
  const loud = await page.evaluate(() => window.playground.loudSamples());
  check('a tone is heard', quiet === 0 && beepCode === '0' && loud > 4000,
    `exit code ${beepCode}, ${loud} samples above a whisper (hello: ${quiet})`);

  // Code page 437 both ways: the literal's characters are the bytes DOS
  // shows as them, and the output comes back as the same characters.
  await page.evaluate(() => window.playground.setSource("program c;\nbegin\n  writeln('é ╔═╗ ½')\nend.\n"));
  await page.click('#run');
  const cpCode = await exitCode(page, 30000);
  const cpOut = await page.textContent('#output');
  check('code page 437 characters go through', cpCode === '0' && cpOut === 'é ╔═╗ ½\n', JSON.stringify(cpOut));

  // Standard input from the page's box, the output read back.
  await page.evaluate(() => window.playground.setSource(
    'program d;\nvar n: integer;\nbegin\n  readln(n);\n  writeln(n * 2)\nend.\n'));
  await page.fill('#stdin', '21\n');
  await page.click('#run');
  const inputCode = await exitCode(page, 30000);
  const doubled = await page.textContent('#output');
  check('standard input comes from the page', inputCode === '0' && doubled === '42\n',
    `exit code ${inputCode}, output ${JSON.stringify(doubled)}`);
  await page.fill('#stdin', '');

  // The grep example with its command line, on its own source as PROG.PAS.
  await page.selectOption('#examples', 'grep.pas');
  const grepArgs = await page.inputValue('#args');
  await page.click('#run');
  const grepCode = await exitCode(page, 30000);
  const grepOut = await page.textContent('#output');
  const grepLines = grepOut.split('\n').filter(Boolean);
  check('a command line reaches the program', grepArgs !== '' && grepCode === '0' && grepLines.length > 0 &&
    grepLines.every((l) => /^\d+:.*writeln/i.test(l)), `${grepArgs}: exit code ${grepCode}, ${grepLines.length} lines: ${JSON.stringify(grepOut.slice(0, 300))}`);

  // Run while a program still runs: the old one is stopped, the new one runs.
  await page.selectOption('#examples', 'plasma.pas');
  await page.click('#run');
  await waitFor(page, () => document.getElementById('run-state').textContent.startsWith('Running'), null, 15000);
  await page.selectOption('#examples', 'hello.pas');
  await page.click('#run');
  const againCode = await exitCode(page, 30000);
  check('Run replaces a running program', againCode === '0' &&
    (await page.textContent('#output')) === 'Hello, world!\n', `exit code ${againCode}`);

  // The share link opens the same source and options in a new page.
  await page.check('#opt-O');
  await page.fill('#args', 'one two');
  const source = "program s;\nbegin\n  writeln('shared ', 6 * 7)\nend.\n";
  await page.evaluate((s) => window.playground.setSource(s), source);
  await page.click('#share');
  const link = await page.inputValue('#share-url');
  const other = await browser.newPage();
  await other.goto(link);
  await waitFor(other, () => document.body.dataset.ready === '1', null, 20000);
  const reopened = await other.evaluate(() => window.playground.getSource());
  const reopenedO = await other.isChecked('#opt-O');
  const reopenedArgs = await other.inputValue('#args');
  check('a share link reopens the program', reopened === source && reopenedO && reopenedArgs === 'one two',
    `${link.length} characters, -O ${reopenedO}, arguments ${JSON.stringify(reopenedArgs)}`);
  await other.click('#run');
  const sharedCode = await exitCode(other, 30000);
  check('the shared program runs', sharedCode === '0' && (await other.textContent('#output')) === 'shared 42\n');

  // A reload keeps the program, its options and its arguments.
  const kept = "program k;\nbegin\n  writeln('kept')\nend.\n";
  await page.evaluate((t) => window.playground.setSource(t), kept);
  await page.check('#opt-C');
  await page.fill('#args', 'x y');
  await page.waitForTimeout(600);
  await page.goto(base);
  await waitFor(page, () => document.body.dataset.ready === '1', null, 20000);
  const keptSource = await page.evaluate(() => window.playground.getSource());
  check('a reload keeps the program', keptSource === kept && await page.isChecked('#opt-C') &&
    (await page.inputValue('#args')) === 'x y', JSON.stringify(keptSource));
  await page.uncheck('#opt-C');
  await page.fill('#args', '');

  // Offline: once the service worker holds every file, the page reloads
  // and compiles and runs with the server gone.
  const cached = await waitFor(page, async () => {
    const want = await (await fetch('assets/files.json')).json();
    const have = await (await caches.open('tarn-playground')).keys();
    return have.length >= want.length ? have.length : null;
  }, null, 20000);
  await stopServer();
  await page.goto(base + '#');
  await page.reload();
  const offlineReady = await waitFor(page, () => document.body.dataset.ready === '1', null, 20000);
  await page.selectOption('#examples', 'hello.pas');
  await page.click('#run');
  const offlineCode = await exitCode(page, 30000);
  check('the page works offline once loaded', cached !== null && offlineReady === true && offlineCode === '0' &&
    (await page.textContent('#output')) === 'Hello, world!\n', `${cached} files kept, exit code ${offlineCode}`);

  check('no script errors', errors.length === 0, errors.join('; '));
  check('nothing fetched from elsewhere', foreign.length === 0, foreign.join(' '));
} catch (e) {
  check('the browser test ran to its end', false, e.message);
} finally {
  if (browser) await browser.close().catch(() => {});
  await stopServer();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
