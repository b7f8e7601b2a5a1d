// SYNTAX TEST "source.tarn" "reserved words, types and built-ins, in any case"
PROGRAM Demo;
// <------- keyword.other.declaration.tarn
//      ^^^^ - keyword
//          ^ punctuation.terminator.statement.tarn
USES Crt;
// <---- keyword.other.declaration.tarn
VAR i: INTEGER; s: string; p: Pointer;
// <--- keyword.other.declaration.tarn
//     ^^^^^^^ support.type.tarn
//                 ^^^^^^ support.type.tarn
//                            ^^^^^^^ support.type.tarn
PROCEDURE Show(CONST t: STRING); FORWARD;
// <--------- keyword.other.declaration.tarn
//             ^^^^^ keyword.other.declaration.tarn
//                      ^^^^^^ support.type.tarn
//                               ^^^^^^^ keyword.other.declaration.tarn
FUNCTION Twice(VAR r: REAL): BOOLEAN; BEGIN Twice := r > 0 END;
// <-------- keyword.other.declaration.tarn
//             ^^^ keyword.other.declaration.tarn
//                    ^^^^ support.type.tarn
//                           ^^^^^^^ support.type.tarn
//                                    ^^^^^ keyword.control.tarn
//                                                         ^^^ keyword.control.tarn
TYPE Cell = RECORD c: CHAR; n: SMALLINT; k: SHORTINT END; Row = ARRAY [1..3] OF Cell;
// <---- keyword.other.declaration.tarn
//          ^^^^^^ keyword.other.declaration.tarn
//                    ^^^^ support.type.tarn
//                             ^^^^^^^^ support.type.tarn
//                                          ^^^^^^^^ support.type.tarn
//                                                              ^^^^^ keyword.other.declaration.tarn
//                                                                           ^^ keyword.control.tarn
begin
// <----- keyword.control.tarn
  for i := 1 to 10 do WriteLn(i mod 3, i div 2, NOT TRUE, NIL = p, i SHL 1 XOR 5);
//^^^ keyword.control.tarn
//      ^^ keyword.operator.tarn
//           ^^ keyword.control.tarn
//                 ^^ keyword.control.tarn
//                    ^^^^^^^ support.function.builtin.tarn
//                              ^^^ keyword.operator.word.tarn
//                                       ^^^ keyword.operator.word.tarn
//                                              ^^^ keyword.operator.word.tarn
//                                                  ^^^^ constant.language.tarn
//                                                        ^^^ constant.language.tarn
//                                                                   ^^^ keyword.operator.word.tarn
//                                                                         ^^^ keyword.operator.word.tarn
  IF i <> 0 THEN Halt(2) ELSE EXIT;
//^^ keyword.control.tarn
//     ^^ keyword.operator.tarn
//          ^^^^ keyword.control.tarn
//               ^^^^ support.function.builtin.tarn
//                       ^^^^ keyword.control.tarn
//                            ^^^^ support.function.builtin.tarn
  REPEAT Inc(i) UNTIL (i >= 3) AND FALSE OR TRUE;
//^^^^^^ keyword.control.tarn
//       ^^^ support.function.builtin.tarn
//              ^^^^^ keyword.control.tarn
//                       ^^ keyword.operator.tarn
//                             ^^^ keyword.operator.word.tarn
//                                 ^^^^^ constant.language.tarn
//                                       ^^ keyword.operator.word.tarn
  WHILE i > 0 DO BEGIN Dec(i); CONTINUE END;
//^^^^^ keyword.control.tarn
//            ^^ keyword.control.tarn
//                     ^^^ support.function.builtin.tarn
//                             ^^^^^^^^ support.function.builtin.tarn
  CASE i OF 1: BREAK; 2..5: New(p) ELSE Dispose(p) END;
//^^^^ keyword.control.tarn
//       ^^ keyword.control.tarn
//             ^^^^^ support.function.builtin.tarn
//                     ^^ keyword.operator.tarn
//                          ^^^ support.function.builtin.tarn
//                                      ^^^^^^^ support.function.builtin.tarn
  Interactive := Readkey;
//^^^^^^^^^^^ - keyword
//^^^^^^^^^^^ - support
  n := HIGH(r) + Byte(Lo(k)) + Word(Swap(k)) + LongInt(Odd(k))
//     ^^^^ support.function.builtin.tarn
//               ^^^^ support.type.tarn
//                    ^^ support.function.builtin.tarn
//                             ^^^^ support.type.tarn
//                                  ^^^^ support.function.builtin.tarn
//                                             ^^^^^^^ support.type.tarn
//                                                     ^^^ support.function.builtin.tarn
END.
// <--- keyword.control.tarn
// ^ punctuation.accessor.tarn
