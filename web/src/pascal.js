// The dialect's highlighting for CodeMirror: reserved words, the built-in
// types and routines, {braces} and // comments, 'quoted' literals with ''
// inside, #nn character codes, decimal and $hex numbers and {$I name}.
import { StreamLanguage } from '@codemirror/language';

const words = (s) => new Set(s.split(' '));
const reserved = words('AND ARRAY BEGIN CASE CONST DIV DO DOWNTO ELSE END EXTERNAL FOR FUNCTION IF ' +
  'INLINE MOD NIL NOT OF OR PROCEDURE PROGRAM RECORD REPEAT SHL SHR THEN TO TYPE UNTIL VAR WHILE XOR ' +
  'USES FORWARD');
const types = words('INTEGER SMALLINT SHORTINT CHAR BOOLEAN REAL POINTER TEXT FILE STRING');
const atoms = words('TRUE FALSE RESULT');
const builtins = words('INC DEC READ READLN WRITE WRITELN INP OUTP NEW DISPOSE HALT INTR FILLCHAR ' +
  'MOVE PTR SIZEOF ORD CHR PRED SUCC ROUND TRUNC ABS SQR SIN COS ARCTAN EXP LN SQRT BREAK CONTINUE EXIT ' +
  'ASSIGN RESET REWRITE APPEND CLOSE EOF EOLN BLOCKREAD BLOCKWRITE SEEK FILEPOS FILESIZE TRUNCATE ERASE RENAME ' +
  'IORESULT');

// A brace comment may run over many lines.
function braceComment(stream, state) {
  if (stream.skipTo('}')) { stream.next(); state.inBrace = false; } else stream.skipToEnd();
  return 'comment';
}

export const pascal = StreamLanguage.define({
  name: 'tarn-pascal',
  startState: () => ({ inBrace: false }),
  token(stream, state) {
    if (state.inBrace) return braceComment(stream, state);
    if (stream.eatSpace()) return null;
    if (stream.match('{$')) {
      if (stream.skipTo('}')) stream.next(); else stream.skipToEnd();
      return 'meta';
    }
    if (stream.eat('{')) { state.inBrace = true; return braceComment(stream, state); }
    if (stream.match('//')) { stream.skipToEnd(); return 'comment'; }
    if (stream.eat("'")) {
      for (;;) {
        if (!stream.skipTo("'")) { stream.skipToEnd(); break; }
        stream.next();
        if (!stream.eat("'")) break;
      }
      return 'string';
    }
    if (stream.match(/^#(\$[0-9a-f]+|[0-9]+)/i)) return 'string';
    if (stream.match(/^\$[0-9a-f]+/i) || stream.match(/^[0-9]+(\.[0-9]+)?(e[+-]?[0-9]+)?/i)) return 'number';
    if (stream.match(/^[a-z_][a-z0-9_]*/i)) {
      const w = stream.current().toUpperCase();
      if (reserved.has(w)) return 'keyword';
      if (types.has(w)) return 'typeName';
      if (atoms.has(w)) return 'atom';
      if (builtins.has(w)) return 'builtin';
      return 'variableName';
    }
    stream.next();
    return null;
  },
  languageData: { commentTokens: { line: '//', block: { open: '{', close: '}' } } },
});
