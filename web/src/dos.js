// Runs an executable in DOSBox (the emulators package, in a worker): the
// program and a batch file go onto drive C:, the batch runs the program,
// writes its exit code into a file and leaves DOSBox at the prompt with the
// program's last screen. The page polls the file system for that file.
/* global emulators */
import { cp437Text, toCp437 } from './cp437.js';

// Key codes of the emulator's keyboard (GLFW's numbering), by the
// browser's KeyboardEvent.code.
const keyCodes = (() => {
  const k = {
    Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59, Equal: 61,
    BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96,
    Escape: 256, Enter: 257, Tab: 258, Backspace: 259, Insert: 260, Delete: 261,
    ArrowRight: 262, ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265, PageUp: 266, PageDown: 267,
    Home: 268, End: 269, CapsLock: 280, ScrollLock: 281, NumLock: 282, Pause: 284,
    NumpadDecimal: 330, NumpadDivide: 331, NumpadMultiply: 332, NumpadSubtract: 333,
    NumpadAdd: 334, NumpadEnter: 335,
    ShiftLeft: 340, ControlLeft: 341, AltLeft: 342, ShiftRight: 344, ControlRight: 345, AltRight: 346,
  };
  for (let i = 0; i < 10; i++) { k['Digit' + i] = 48 + i; k['Numpad' + i] = 320 + i; }
  for (let i = 0; i < 26; i++) k['Key' + String.fromCharCode(65 + i)] = 65 + i;
  for (let i = 1; i <= 12; i++) k['F' + i] = 289 + i;
  return k;
})();

const dosboxConf = `[sdl]
autolock=false
usescancodes=true
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=auto
cputype=auto
cycles=max
[mixer]
nosound=false
rate=44100
[render]
frameskip=0
aspect=false
scaler=none
[speaker]
pcspeaker=true
[dos]
keyboardlayout=none
[autoexec]
@ECHO OFF
MOUNT C . > NUL
C:
CLS
RUN.BAT
`;

// DOSBox's shell has no %ERRORLEVEL%: the code is found by IF ERRORLEVEL
// tests, each setting a variable, and written out once. The arguments are
// one line of at most 120 characters without the shell's redirections.
// With the helper ERR2OUT.EXE, which runs PROG.EXE with the same command
// line, standard error goes to the file too; SCRDUMP.EXE, when there,
// writes what the program left on the text screen to SCREEN.TXT.
export function runBatch({ captureOutput, args = '', input = null, helper = false, screenDump = false }) {
  const line = args.replace(/[\x00-\x1f<>|%]/g, ' ').trim().slice(0, 120);
  let run = (helper ? 'ERR2OUT.EXE' : 'PROG.EXE') + (line ? ' ' + line : '');
  if (input !== null) run += ' < IN.TXT';
  if (captureOutput) run += ' > OUT.TXT';
  const lines = ['@ECHO OFF', run];
  for (let n = 0; n < 256; n++) lines.push(`IF ERRORLEVEL ${n} SET RC=${n}`);
  // What went to the file is shown on the DOS screen too.
  if (captureOutput) lines.push('TYPE OUT.TXT');
  if (screenDump) lines.push('SCRDUMP.EXE > SCREEN.TXT');
  lines.push('ECHO %RC%>RC.TXT');
  return lines.join('\r\n') + '\r\n';
}

const enc = new TextEncoder();

// DOSBox's sound, played as it arrives: each block of samples is queued
// right behind the one before, a little ahead of the clock; after a gap
// (or a backlog of more than half a second) the queue starts again.
class Speaker {
  constructor() {
    this.ctx = null;
    this.next = 0;
    this.rate = 44100;
    this.enabled = true;
    this.loudSamples = 0;   // how many were above a whisper, for the test
  }

  // Called from a click: browsers let a page start its sound only then.
  unlock() {
    if (!this.enabled) return;
    if (!this.ctx) this.ctx = new AudioContext();
    this.ctx.resume().catch(() => {});
  }

  push(samples) {
    for (let i = 0; i < samples.length; i++) if (Math.abs(samples[i]) > 0.01) this.loudSamples++;
    const ctx = this.ctx;
    if (!this.enabled || !ctx || ctx.state !== 'running' || samples.length === 0) return;
    const buffer = ctx.createBuffer(1, samples.length, this.rate);
    buffer.copyToChannel(samples, 0);
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(ctx.destination);
    const now = ctx.currentTime;
    if (this.next < now || this.next > now + 0.5) this.next = now + 0.05;
    source.start(this.next);
    this.next += buffer.duration;
  }
}

export class DosRunner {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.ci = null;
    this.generation = 0;
    this.speaker = new Speaker();
    canvas.tabIndex = 0;
    canvas.addEventListener('keydown', (e) => this.key(e, true));
    canvas.addEventListener('keyup', (e) => this.key(e, false));
  }

  key(e, pressed) {
    const code = keyCodes[e.code];
    if (!this.ci || code === undefined) return;
    e.preventDefault();
    this.ci.sendKeyEvent(code, pressed);
  }

  async stop() {
    this.generation++;
    const ci = this.ci;
    this.ci = null;
    if (ci) { try { await ci.exit(); } catch { /* already gone */ } }
  }

  // Resolves with { output, screen, exitCode } once the batch has written
  // the exit code; onStarted is called when the emulator shows its first
  // frame.
  // The source lies beside the program as PROG.PAS, for programs that read
  // files; input, when given, is the program's standard input (IN.TXT);
  // helper, when given, is ERR2OUT.EXE, through which a program whose
  // output is captured runs.
  async run(exe, { captureOutput, args = '', input = null, source = null, helper = null, screenDump = null,
                   onStarted, timeoutMs = 0 }) {
    await this.stop();
    const generation = this.generation;
    const ci = await emulators.dosboxWorker([
      { dosboxConf, jsdosConf: { version: emulators.version } },
      { path: 'PROG.EXE', contents: exe },
      { path: 'RUN.BAT', contents: enc.encode(runBatch({ captureOutput, args, input, helper: helper !== null,
                                                         screenDump: screenDump !== null })) },
      // The files' buffers are handed over to the worker: the helper, kept
      // for the next run, goes as a copy.
      ...(helper !== null ? [{ path: 'ERR2OUT.EXE', contents: helper.slice() }] : []),
      ...(screenDump !== null ? [{ path: 'SCRDUMP.EXE', contents: screenDump.slice() }] : []),
      ...(source !== null ? [{ path: 'PROG.PAS', contents: source }] : []),
      ...(input !== null ? [{ path: 'IN.TXT', contents: toCp437(input.replace(/\r?\n/g, '\r\n')) }] : []),
    ]);
    if (generation !== this.generation) { ci.exit(); throw new Error('stopped'); }
    this.ci = ci;
    this.speaker.loudSamples = 0;
    ci.events().onSoundPush((samples) => {
      this.speaker.rate = ci.soundFrequency() || this.speaker.rate;
      this.speaker.push(samples);
    });
    let image = null;
    let started = false;
    ci.events().onFrameSize((w, h) => {
      this.canvas.width = w; this.canvas.height = h;
      image = null;
    });
    ci.events().onFrame((rgb, rgba) => {
      const w = this.canvas.width, h = this.canvas.height;
      if (!image || image.width !== w || image.height !== h) image = this.ctx.createImageData(w, h);
      if (rgba) image.data.set(rgba.subarray(0, image.data.length));
      else if (rgb) {
        const d = image.data;
        for (let i = 0, j = 0; j < d.length && i < rgb.length; i += 3, j += 4) {
          d[j] = rgb[i]; d[j + 1] = rgb[i + 1]; d[j + 2] = rgb[i + 2]; d[j + 3] = 255;
        }
      } else return;
      this.ctx.putImageData(image, 0, 0);
      if (!started) { started = true; onStarted?.(); }
    });
    this.canvas.focus();
    const began = Date.now();
    for (;;) {
      await new Promise((r) => setTimeout(r, 100));
      if (generation !== this.generation) throw new Error('stopped');
      if (timeoutMs && Date.now() - began > timeoutMs) throw new Error('timed out');
      const names = ((await ci.fsTree()).nodes || []).map((n) => n.name.toUpperCase());
      if (!names.includes('RC.TXT')) continue;
      const rc = new TextDecoder().decode(await ci.fsReadFile('RC.TXT')).trim();
      if (rc === '') continue;
      const output = captureOutput ? cp437Text(await ci.fsReadFile('OUT.TXT')) : null;
      const screen = screenDump !== null && names.includes('SCREEN.TXT') ? await ci.fsReadFile('SCREEN.TXT') : null;
      return { output, screen, exitCode: Number(rc) };
    }
  }
}
