" Vim compiler file for TARN: :compiler tarn, then :make compiles the
" current file and :cnext walks its errors.
if exists("current_compiler")
  finish
endif
let current_compiler = "tarn"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

" --positions: the column too, for :cnext to land on the token.
CompilerSet makeprg=tarn\ --positions\ %
" file(line,column): message, Runtime error N at file(line): message and
" file(line): message, in that order.
CompilerSet errorformat=%f(%l\\,%c):\ %m,Runtime\ error\ %n\ at\ %f(%l):\ %m,%f(%l):\ %m,%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
