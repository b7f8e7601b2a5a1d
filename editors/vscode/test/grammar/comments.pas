// SYNTAX TEST "source.tarn" "comments in braces and after //, directives; (* *) is no comment"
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
  (* not a comment here *)
//^ punctuation.section.parens.tarn
// ^ keyword.operator.tarn
//   ^^^ keyword.operator.word.tarn
//         ^^^^^^^ - comment
