#include "source/source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "paths/paths.h"
#include "source/diagnostics.h"

namespace SourceBuffer {
unsigned char Buffer[1 << 16];
int BufferLen = 0;
int BufferIndex = 0;
bool HasPending = false;
}  // namespace SourceBuffer

SourceFrame SourceStack[MaxSourceDepth + 1];
int SourceDepth = 1;
int32_t CurrentLine = 0;
int32_t CurrentColumn = 0;
bool EndCounted = false;
bool EndOfSource = false;

namespace {

// The scanner's character loop runs through here, so reads go through a
// buffer rather than one system call per byte.
constexpr int BufferSize = 1 << 16;
using SourceBuffer::Buffer;
using SourceBuffer::BufferIndex;
using SourceBuffer::BufferLen;
int32_t BufferStart = 0;  // file offset of Buffer[0]
int FileHandle = -1;
uint32_t Opens = 0;

std::set<std::string> ModulesRead;  // this pass
std::vector<std::string> ReadPaths;  // this pass, in order
std::map<std::string, std::string> ModulePaths;  // this pass: FindModule's answers
std::string SearchModule(const std::string& name);

using SourceBuffer::HasPending;
char PendingChar = 0;

int32_t Position() { return BufferStart + BufferIndex; }

// The files read as sources in this pass, by identity, so that the output
// is never written over one of them.
std::vector<std::pair<dev_t, ino_t>> SourceFiles;

constexpr int NotFound = -1;    // missing, unopenable, or a directory
constexpr int NotRegular = -2;  // a FIFO, a device, a socket: never read

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO without a
// writer from blocking the open; a regular file reads the same either way.
int OpenFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return NotFound;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return NotFound;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? NotFound : NotRegular;
  }
  std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  if (std::find(SourceFiles.begin(), SourceFiles.end(), id) == SourceFiles.end()) {
    SourceFiles.push_back(id);
    ReadPaths.push_back(path);
  }
  return fd;
}

bool OpenAt(const std::string& path, int32_t pos) {
  int fd = OpenFile(path);
  if (fd < 0) return false;
  if (pos > 0 && ::lseek(fd, pos, SEEK_SET) < 0) {
    ::close(fd);
    return false;
  }
  FileHandle = fd;
  ++Opens;
  BufferStart = pos;
  BufferLen = 0;
  BufferIndex = 0;
  return true;
}

void CloseFile() {
  if (FileHandle >= 0) {
    BufferStart = Position();
    BufferLen = BufferIndex = 0;
    ::close(FileHandle);
    FileHandle = -1;
  }
}

// Fills the buffer; false at the end of the file.
bool Refill() {
  if (FileHandle < 0) return false;
  BufferStart += BufferLen;
  BufferIndex = 0;
  BufferLen = 0;
  for (;;) {
    ssize_t n = ::read(FileHandle, Buffer, BufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CompileError("Read error in source file " + ExtractFileName(SourceStack[SourceDepth].FileName));
    BufferLen = static_cast<int>(n);
    return n > 0;
  }
}

// Looks for an included name the way the include search does; the path
// found, or "". A name that is there but no regular file ends the search.
std::string FindInclude(const std::string& name) {
  std::string bare = ExtractFileName(name);
  const std::string tries[3] = {name, bare, CompilerDir + bare};
  for (const std::string& t : tries) {
    int fd = OpenFile(t);
    if (fd == NotRegular) CompileError("Could not read " + bare);
    if (fd >= 0) {
      ::close(fd);
      return t;
    }
  }
  return "";
}

// Whether the file at path lies in the library's directory, by the
// directory's identity rather than its spelling.
bool InLibraryDirectory(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = ExtractFilePath(path), lib = CompilerDir;
  if (dir.empty()) dir = ".";
  if (lib.empty()) lib = ".";
  if (fs::equivalent(dir, lib, ec) && !ec) return true;
  // Where the file system gives no identities (Windows' C++ library gives
  // no inode numbers), the same absolute path, letter case aside there.
  std::string a = fs::absolute(dir, ec).lexically_normal().generic_string();
  std::string b = fs::absolute(lib, ec).lexically_normal().generic_string();
  while (a.size() > 1 && a.back() == '/') a.pop_back();
  while (b.size() > 1 && b.back() == '/') b.pop_back();
#ifdef _WIN32
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  a = lower(a);
  b = lower(b);
#endif
  return !ec && a == b;
}

// Opens the next unread library module of frame d's queue in that frame.
bool OpenQueuedLibrary(int d) {
  SourceFrame& f = SourceStack[d];
  while (!f.Queue.empty()) {
    std::string name = std::move(f.Queue.front());
    f.Queue.pop_front();
    if (!ModulesRead.insert(name).second) continue;
    std::string path = FindModule(name);
    if (path.empty() || !OpenAt(path, 0)) CompileError("Unable to open source file " + name);
    f.FileName = name;
    f.OpenedPath = path;
    f.Tokens = 0;
    f.Library = true;
    f.Shipped = InLibraryDirectory(path);
    CurrentLine = 1;
    CurrentColumn = 0;
    EndCounted = false;
    return true;
  }
  return false;
}

void ReadRaw(char& c) {
  for (;;) {
    if (EndOfSource) {
      c = 0;
      return;
    }
    if (BufferIndex < BufferLen || Refill()) {
      c = static_cast<char>(Buffer[BufferIndex++]);
      return;
    }
    // The current file is exhausted: go on with the next queued module, or
    // back to the file that included it.
    CloseFile();
    if (OpenQueuedLibrary(SourceDepth)) continue;
    if (SourceDepth == 1) {
      EndOfSource = true;
      c = 0;
      return;
    }
    --SourceDepth;
    SourceFrame& f = SourceStack[SourceDepth];
    if (!OpenAt(f.OpenedPath, f.ResumePos))
      CompileError("Could not read " + ExtractFileName(f.FileName));
    CurrentLine = f.ResumeLine;
    CurrentColumn = f.ResumeColumn;
    EndCounted = false;
  }
}

}  // namespace

void OpenMainSource(const std::string& name) {
  CloseFile();
  SourceFiles.clear();
  ReadPaths.clear();
  ModulePaths.clear();
  HasPending = false;
  EndOfSource = false;
  SourceDepth = 1;
  SourceStack[1].FileName = name;
  SourceStack[1].OpenedPath = name;
  SourceStack[1].Tokens = 0;
  SourceStack[1].Library = false;
  SourceStack[1].Shipped = false;
  SourceStack[1].Queue.clear();
  ModulesRead.clear();
  if (!OpenAt(name, 0)) CompileError("Could not read " + ExtractFileName(name));
  CurrentLine = 1;
  CurrentColumn = 0;
    EndCounted = false;
}

void GiveBackChar(char c) {
  if (EndOfSource || FileHandle < 0) return;
  if (BufferIndex > 0) {
    --BufferIndex;
  } else {
    // Nothing buffered before it: reopen at its offset.
    int32_t pos = BufferStart - 1;
    std::string path = SourceStack[SourceDepth].OpenedPath;
    CloseFile();
    OpenAt(path, pos);
  }
  // The column is right again once the character has been read again.
  if (c == '\n') --CurrentLine;
  else --CurrentColumn;
}

void IncludeSource(const std::string& name) {
  std::string n = name.substr(0, 80);
  SourceFrame& cur = SourceStack[SourceDepth];
  if (SourceDepth == MaxSourceDepth) CompileError("Include files nested too deeply: " + ExtractFileName(n));
  std::string path = FindInclude(n);
  if (path.empty()) CompileError("Unable to open source file " + ExtractFileName(n));
  cur.ResumePos = Position();
  cur.ResumeLine = CurrentLine;
  // At the end, the end is read again when the file is resumed.
  cur.ResumeColumn = CurrentColumn - (EndOfSource && EndCounted ? 1 : 0);
  CloseFile();
  if (!OpenAt(path, 0)) CompileError("Unable to open source file " + ExtractFileName(n));
  // A main file that ended right after its heading ends again after the
  // included file, which is read all the same.
  EndOfSource = false;
  ++SourceDepth;
  SourceStack[SourceDepth].FileName = n;
  SourceStack[SourceDepth].OpenedPath = path;
  SourceStack[SourceDepth].Tokens = 0;
  SourceStack[SourceDepth].Library = false;
  // An included file belongs to the file that includes it.
  SourceStack[SourceDepth].Shipped = SourceStack[SourceDepth - 1].Shipped;
  SourceStack[SourceDepth].Queue.clear();
  CurrentLine = 1;
  CurrentColumn = 0;
    EndCounted = false;
}

void IncludeUnit(const std::string& name) {
  IncludeSource(name);
  SourceStack[SourceDepth].Shipped = InLibraryDirectory(SourceStack[SourceDepth].OpenedPath);
}

int LibrariesRead() { return static_cast<int>(ModulesRead.size()); }

std::vector<std::string> ModuleDirs;

namespace {

// The program itself is no module of its own: a program named math.pas
// that uses Math gets the library's.
bool IsMainSource(const std::string& path) {
  struct stat st;
  return !SourceFiles.empty() && ::stat(path.c_str(), &st) == 0 &&
         SourceFiles.front() == std::make_pair(st.st_dev, st.st_ino);
}

}  // namespace

std::string FindModule(const std::string& name) {
  // Looked up once per pass: a USES clause may name a module many times.
  auto known = ModulePaths.find(name);
  if (known != ModulePaths.end()) return known->second;
  std::string& path = ModulePaths[name];
  path = SearchModule(name);
  return path;
}

namespace {

std::string SearchModule(const std::string& name) {
  for (const std::string& dir : ModuleDirs) {
    std::string exact = dir + name;
    int fd = IsMainSource(exact) ? NotFound : OpenFile(exact);
    if (fd >= 0) {
      ::close(fd);
      return exact;
    }
    // DOS names have one case: SCREEN.PAS or Screen.pas is the module too.
    std::error_code ec;
    std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::string entry = it->path().filename().string();
      if (entry.size() != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < name.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(entry[i])) == name[i];
      if (!same || IsMainSource(dir + entry)) continue;
      fd = OpenFile(dir + entry);
      if (fd >= 0) {
        ::close(fd);
        return dir + entry;
      }
    }
  }
  return "";
}

}  // namespace

const std::vector<std::string>& FilesRead() { return ReadPaths; }

namespace {

std::string ModuleName(const std::string& file) {
  std::string n = file.substr(0, file.size() - 4);
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

// A module that is being read, and so is open on the stack, cannot be used
// again before it ends: the chain of USES that leads back to it.
void CheckNotOpen(const std::string& name) {
  for (int d = 2; d <= SourceDepth; ++d) {
    if (!SourceStack[d].Library || SourceStack[d].FileName != name) continue;
    std::string chain;
    for (int e = d; e <= SourceDepth; ++e)
      if (SourceStack[e].Library) chain += ModuleName(SourceStack[e].FileName) + " -> ";
    CompileError("Circular module reference: " + chain + ModuleName(name));
  }
}

}  // namespace

void IncludeLibraries(const std::vector<std::string>& names) {
  for (const std::string& n : names) CheckNotOpen(n);
  SourceFrame& cur = SourceStack[SourceDepth];
  bool unread = false;
  for (const std::string& n : names)
    if (!ModulesRead.count(n)) unread = true;
  if (!unread) return;
  if (SourceDepth == MaxSourceDepth) CompileError("Include files nested too deeply: " + names.front());
  cur.ResumePos = Position();
  cur.ResumeLine = CurrentLine;
  // At the end, the end is read again when the file is resumed.
  cur.ResumeColumn = CurrentColumn - (EndOfSource && EndCounted ? 1 : 0);
  CloseFile();
  // As for an included file: a file that ended right after its USES clause
  // ends again after the modules, and under its own name.
  EndOfSource = false;
  ++SourceDepth;
  SourceStack[SourceDepth].Queue.assign(names.begin(), names.end());
  OpenQueuedLibrary(SourceDepth);
}

void ReadCharSlow(char& c) {
  if (HasPending) {
    HasPending = false;
    c = PendingChar;
  } else {
    ReadRaw(c);
  }
  if (c == '\n') {
    ++CurrentLine;
    CurrentColumn = 0;
  } else if (!EndOfSource) {
    ++CurrentColumn;
  } else if (!EndCounted) {
    // The end is one column past the last character, however often it is read.
    ++CurrentColumn;
    EndCounted = true;
  }
}

void SkipBufferedChars(int n) {
  const unsigned char* p = Buffer + BufferIndex;
  const unsigned char* end = p + n;
  BufferIndex += n;
  for (;;) {
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!lf) break;
    ++CurrentLine;
    CurrentColumn = 0;
    p = static_cast<const unsigned char*>(lf) + 1;
  }
  CurrentColumn += static_cast<int32_t>(end - p);
}

void ReadUpperChar(char& c) {
  ReadChar(c);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

char PeekChar() {
  // A character in the buffer is looked at where it lies.
  if (!HasPending && BufferIndex < BufferLen) return static_cast<char>(Buffer[BufferIndex]);
  if (!HasPending) {
    ReadRaw(PendingChar);
    HasPending = true;
  }
  return PendingChar;
}

void CloseSource() {
  HasPending = false;
  CloseFile();
}

bool IsSourceFile(dev_t device, ino_t inode) {
  return std::find(SourceFiles.begin(), SourceFiles.end(), std::make_pair(device, inode)) != SourceFiles.end();
}

bool SourcePointHere() { return !HasPending && !EndOfSource && FileHandle >= 0; }

SourcePoint TakeSourcePoint() {
  return {Position(), CurrentLine, CurrentColumn, SourceStack[SourceDepth].Tokens, SourceDepth};
}

void GoToSourcePoint(const SourcePoint& p) {
  if (p.Offset >= BufferStart && p.Offset <= BufferStart + BufferLen) {
    BufferIndex = p.Offset - BufferStart;
  } else {
    if (::lseek(FileHandle, p.Offset, SEEK_SET) < 0)
      CompileError("Could not read " + ExtractFileName(SourceStack[SourceDepth].FileName));
    BufferStart = p.Offset;
    BufferLen = BufferIndex = 0;
  }
  CurrentLine = p.Line;
  CurrentColumn = p.Column;
  SourceStack[SourceDepth].Tokens = p.Tokens;
}

uint32_t SourceOpens() { return Opens; }
