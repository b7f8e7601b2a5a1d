;;; tarn-compile.el --- TARN's error lines for M-x compile  -*- lexical-binding: t -*-

;;; Commentary:
;; (load "tarn-compile") and M-x compile with "tarn prog.pas": next-error
;; then goes to each file(line): message and file(line,column): message of
;; the compiler and each "Runtime error N at file(line): message" of a
;; program compiled with -C.

;;; Code:
(require 'compile)

(add-to-list 'compilation-error-regexp-alist-alist
             '(tarn
               "^\\(?:Runtime error \\([0-9]+\\) at \\)?\\(.+?\\)(\\([0-9]+\\)\\(?:,\\([0-9]+\\)\\)?): "
               2 3 4 2))
(add-to-list 'compilation-error-regexp-alist 'tarn)

(provide 'tarn-compile)
;;; tarn-compile.el ends here
