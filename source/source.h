// Source files and character input: up to five nested files, of which only
// one is open at a time, with line counting and the end-of-input flag.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

constexpr int MaxSourceDepth = 5;

struct SourceFrame {
  std::string FileName;    // as the command line, the driver or the directive gave it
  int32_t ResumePos = 0;   // offset of the first unread byte when the file was left
  int32_t ResumeLine = 0;  // CurrentLine when the file was left
  int32_t ResumeColumn = 0;
  std::string OpenedPath;  // the name under which the file was found
  int32_t Tokens = 0;      // tokens begun in this file so far
  bool Library = false;    // a module named by USES
  // Read from the library's directory: the system unit, the check unit, a
  // shipped module, or a file one of them includes. Its routines are
  // compiled with at least -O (codegen/level.h).
  bool Shipped = false;
  std::deque<std::string> Queue;  // library modules still to read after this one
};

extern SourceFrame SourceStack[MaxSourceDepth + 1];  // entries 1..5
extern int SourceDepth;
extern int32_t CurrentLine;
// The column of the character read last (1 for a line's first, 0 after a
// line feed); a tab counts as one.
extern int32_t CurrentColumn;
extern bool EndOfSource;

void OpenMainSource(const std::string& name);
void IncludeSource(const std::string& name);
// The system unit or the check unit: IncludeSource, shipped when it was
// found in the library's directory.
void IncludeUnit(const std::string& name);
// Gives the character just read back to the current file, so that it is read
// (and, for a line feed, counted) again after the next include has ended.
void GiveBackChar(char c);
// The directories USES looks in, in order: beside the main source, those of
// -I, the library's. The driver sets them.
extern std::vector<std::string> ModuleDirs;
// Where module `name` (a bare lower-case file name such as crt.pas) is: the
// first directory holding a file of that name, in any case of its letters;
// "" when none does.
std::string FindModule(const std::string& name);
// The paths of the files read so far in this pass, in the order first read.
const std::vector<std::string>& FilesRead();
// Reads the named library modules one after another from here on, each at
// most once per pass, then goes on in the current file.
void IncludeLibraries(const std::vector<std::string>& names);
// The number of library modules read so far in this pass.
int LibrariesRead();
// The file buffer's state, for ReadChar's inline part; source.cpp's alone
// to change.
namespace SourceBuffer {
extern unsigned char Buffer[];
extern int BufferLen;
extern int BufferIndex;
extern bool HasPending;  // a character looked at but not yet delivered
}  // namespace SourceBuffer
void ReadCharSlow(char& c);
inline void ReadChar(char& c) {
  // Most characters come straight from the buffer of the file being read.
  using namespace SourceBuffer;
  if (!HasPending && BufferIndex < BufferLen) {
    c = static_cast<char>(Buffer[BufferIndex++]);
    if (c == '\n') {
      ++CurrentLine;
      CurrentColumn = 0;
    } else {
      ++CurrentColumn;
    }
    return;
  }
  ReadCharSlow(c);
}
void ReadUpperChar(char& c);
// Runs of characters straight from the current file's buffer: those not
// read yet, none while a peeked one waits (count says how many). Skipping
// n of them counts lines and columns as reading them one by one would; a
// caller that has counted the line feeds among them, and knows where the
// last one is (-1: none), says so.
inline const char* BufferedChars(int& count) {
  using namespace SourceBuffer;
  count = HasPending ? 0 : BufferLen - BufferIndex;
  return reinterpret_cast<const char*>(Buffer + BufferIndex);
}
void SkipBufferedChars(int n);
inline void SkipBufferedChars(int n, int lineFeeds, int lastLineFeed) {
  SourceBuffer::BufferIndex += n;
  if (lineFeeds == 0) {
    CurrentColumn += n;
  } else {
    CurrentLine += lineFeeds;
    CurrentColumn = n - 1 - lastLineFeed;
  }
}
// The next character ReadChar would deliver, without consuming it.
char PeekChar();
void CloseSource();

// A place in the current file to come back to in the next pass, where the
// same file is open at the same depth: a routine that pass 2 leaves out is
// passed over rather than read again. Only where no peeked character waits
// and the file has not ended.
struct SourcePoint {
  int32_t Offset = 0, Line = 0, Column = 0, Tokens = 0;
  int Depth = 0;
};
bool SourcePointHere();
SourcePoint TakeSourcePoint();
void GoToSourcePoint(const SourcePoint& p);
// Files opened so far, to tell whether a stretch of text lay in one file.
uint32_t SourceOpens();
// Whether the file of that identity was read as a source in this pass.
bool IsSourceFile(dev_t device, ino_t inode);
