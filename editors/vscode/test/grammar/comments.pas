// SYNTAX TEST "source.tarn" "comments in braces, in (* *) and after //, directives"
{ a comment in braces BEGIN 'not a string' }
// <- comment.block.braces.tarn punctuation.definition.comment.begin.tarn
//                    ^^^^^ comment.block.braces.tarn
//                    ^^^^^ - keyword
//                          ^^^^^^^^^^^^^^ - string
//                                         ^ comment.block.braces.tarn punctuation.definition.comment.end.tarn
{ one
//^^^ comment.block.braces.tarn
  over lines END }
//^^^^^^^^^^^^^^ comment.block.braces.tarn
//           ^^^ - keyword
x := 1; // to the end of the line: BEGIN
//      ^^ comment.line.double-slash.tarn punctuation.definition.comment.tarn
//                                 ^^^^^ comment.line.double-slash.tarn
// <- - comment
{$I keys.inc}
// <-- meta.preprocessor.tarn punctuation.definition.directive.begin.tarn
//^ keyword.control.directive.include.tarn
//  ^^^^^^^^ string.unquoted.include.tarn
//          ^ punctuation.definition.directive.end.tarn
{$C-} {$C+} y := 2
//^ keyword.control.directive.tarn
// ^ keyword.operator.directive.tarn
//      ^ keyword.control.directive.tarn
//       ^ keyword.operator.directive.tarn
//          ^ - meta.preprocessor
{$B-} z := 3
//^ keyword.control.directive.tarn
// ^ keyword.operator.directive.tarn
  (* a comment here BEGIN *)
//^^ comment.block.parens.tarn punctuation.definition.comment.begin.tarn
//   ^^^^^^^^^ comment.block.parens.tarn
//                  ^^^^^ - keyword
//                        ^^ comment.block.parens.tarn punctuation.definition.comment.end.tarn
  ( *x* )
//^ punctuation.section.parens.tarn
//  ^ keyword.operator.tarn
//   ^ - comment
