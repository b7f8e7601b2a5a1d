// Included before every source of the Windows build.
// The compiler opens its files with POSIX flags that Windows's C library
// lacks: a FIFO or terminal cannot stand for a source there, so
// O_NONBLOCK and O_NOCTTY mean nothing and are 0. Every open asks for
// O_CLOEXEC, which here becomes O_BINARY: sources are read and executables
// written byte for byte, without the C library's CR LF translation.
// Windows's fstat gives every file the inode 0, and so every file of a
// drive would be the same file to the check that the output is no source:
// TarnFstat fills the identity in from the file's index on its volume.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC O_BINARY
#endif
int TarnFstat(int fd, struct stat* st);
#define fstat TarnFstat
