// Host path names: the file-name and directory parts of a path, the name
// with another extension, the compiler's own directory and its library's. Paths have no
// length limit here; the 80-character limit belongs to names written in
// the language ({$I name}, ASSIGN), which their readers cut.
#pragma once
#include <string>

// The directory of the compiler's library (the system unit and the
// modules), with its separator (or empty); the last place where sources
// are looked for.
extern std::string CompilerDir;

// A separator is "/", "\" or ":", so that DOS-style names written in a
// program split the same way as host paths.
std::string ExtractFileName(const std::string& path);
// Whether ExtractFileName(path) == name, without making the string.
bool FileNameIs(const std::string& path, const char* name);
std::string ExtractFilePath(const std::string& path);
// The path with the extension of its file-name part replaced by ext, or ext
// added when that part has none; a leading "." starts no extension. The
// directory part is kept as it is, so the result lies beside the path.
std::string ChangeExt(const std::string& path, const std::string& ext);
// The directory of the running executable, given argument 0: that of the
// file argument 0 names, a symbolic link followed to its target; for a bare
// name (found through PATH) the system reports the file itself.
std::string OwnDirectory(const char* argv0);
// Where the library of a compiler in ownDir lies: beside it (a build tree,
// an unpacked zip), else in ../share/tarn/ from it (installed under a
// prefix such as /usr); ownDir itself when neither holds _system.pas.
std::string LibraryDirectory(const std::string& ownDir);
