'use strict';
// The language configuration's expressions are those VS Code builds
// (pattern and flags) and sort lines as the folding and indenting need.
const test = require('node:test');
const assert = require('node:assert');
const conf = require('../language-configuration.json');
const pkg = require('../package.json');

const re = (r) => new RegExp(r.pattern, r.flags);

test('folding starts at BEGIN, RECORD, REPEAT and CASE ... OF and ends at END and UNTIL', () => {
  const start = re(conf.folding.markers.start);
  const end = re(conf.folding.markers.end);
  const table = [
    ['BEGIN', 'start'], ['  if x > 0 then begin', 'start'], ['  Node = RECORD', 'start'],
    ['  REPEAT', 'start'], ['  CASE k OF', 'start'], ['  WHILE i < 3 DO BEGIN { go on }', 'start'],
    ['  x := 1 // BEGIN', 'none'], ['END;', 'end'], ['  end.', 'end'], ['  UNTIL k = #27;', 'end'],
    // The else branch goes on in the same region as the then branch.
    ['  END ELSE BEGIN', 'none'], ["  WRITELN('BEGIN');", 'none'], ['  Ending := 1;', 'none'],
  ];
  for (const [line, want] of table) {
    const got = start.test(line) ? 'start' : end.test(line) ? 'end' : 'none';
    assert.strictEqual(got, want, line);
  }
});

test('indenting goes in after BEGIN and out at END', () => {
  const inc = re(conf.indentationRules.increaseIndentPattern);
  const dec = re(conf.indentationRules.decreaseIndentPattern);
  assert.ok(inc.test('PROCEDURE P; BEGIN'));
  assert.ok(inc.test('  repeat'));
  assert.ok(!inc.test('  x := 1;'));
  assert.ok(dec.test('  END;'));
  assert.ok(!dec.test('  Endless := 1;'));
});

test('comments toggle as // lines and { } blocks', () => {
  assert.strictEqual(conf.comments.lineComment, '//');
  assert.deepStrictEqual(conf.comments.blockComment, ['{', '}']);
});

test('the problem matcher reads both error forms and run-time errors', () => {
  const m = pkg.contributes.problemMatchers[0];
  const p = m.pattern;
  const r = new RegExp(p.regexp);
  const table = [
    ['hello.pas(3): Unknown identifier: X', ['hello.pas', '3', undefined, 'Unknown identifier: X', undefined]],
    ['src/game.pas(12,5): ; expected but END found', ['src/game.pas', '12', '5', '; expected but END found', undefined]],
    ['C:\\src\\game.pas(4,1): Unexpected end of program', ['C:\\src\\game.pas', '4', '1', 'Unexpected end of program', undefined]],
    ['Runtime error 201 at prog.pas(12): Range check error', ['prog.pas', '12', undefined, 'Range check error', '201']],
    ['my (1).pas(7): Duplicate identifier: A', ['my (1).pas', '7', undefined, 'Duplicate identifier: A', undefined]],
  ];
  for (const [line, want] of table) {
    const g = r.exec(line);
    assert.ok(g, line);
    assert.deepStrictEqual([g[p.file], g[p.line], g[p.column], g[p.message], g[p.code]], want, line);
  }
  for (const line of ['Write hello.exe: 2176 bytes code, 336 bytes data.', 'tarn: Unknown option: -x',
    'Runtime error 2: File not found']) {
    assert.strictEqual(r.exec(line), null, line);
  }
});

test('every snippet is a heading with its block', () => {
  const snippets = require('../snippets/tarn.json');
  assert.deepStrictEqual(Object.keys(snippets).sort(), ['Function', 'Procedure', 'Program']);
  assert.match(snippets.Program.body.join('\n'), /^PROGRAM .*;[\s\S]*BEGIN[\s\S]*END\.$/);
  assert.match(snippets.Function.body.join('\n'), /^FUNCTION [\s\S]*END;$/);
});
