// SYNTAX TEST "source.tarn" "strings with doubled quotes, character codes, numbers"
s := 'It''s';
//   ^ string.quoted.single.tarn punctuation.definition.string.begin.tarn
//      ^^ string.quoted.single.tarn constant.character.escape.quote.tarn
//         ^ string.quoted.single.tarn punctuation.definition.string.end.tarn
//          ^ - string
s := '';
//   ^^ string.quoted.single.tarn
//     ^ punctuation.terminator.statement.tarn
s := 'BEGIN { not a comment } END';
//    ^^^^^ string.quoted.single.tarn
//          ^ - comment
//                            ^^^ - keyword
c := #65; d := #$41; e := ''''; f := 'a'#13#10'b';
//   ^^^ constant.character.code.tarn
//             ^^^^ constant.character.code.tarn
//                        ^^^^ string.quoted.single.tarn
//                                   ^^^ string.quoted.single.tarn
//                                      ^^^^^^ constant.character.code.tarn
//                                            ^^^ string.quoted.single.tarn
n := $FF + $7f00 + 123 + 1.5 + 1. + 2.5E2 + 1e-3;
//   ^^^ constant.numeric.hex.tarn
//         ^^^^^ constant.numeric.hex.tarn
//                 ^^^ constant.numeric.integer.tarn
//                       ^^^ constant.numeric.real.tarn
//                             ^^ constant.numeric.real.tarn
//                                  ^^^^^ constant.numeric.real.tarn
//                                          ^^^^ constant.numeric.real.tarn
TYPE Digit = 0..9;
//           ^ constant.numeric.integer.tarn
//            ^^ keyword.operator.tarn
//              ^ constant.numeric.integer.tarn
w := 'unterminated
//   ^^^^^^^^^^^^^ string.quoted.single.tarn
x := 1;
// <- - string
