/*
 * Builds the MZ file in memory and then writes it out in one go. The image starts as a blank
 * 28-byte header; relocations, padding, code and data are appended, and the header words are
 * filled in last from the sizes reached. The target is emptied only after it has proved to be a
 * regular file and no source of this compilation.
 */
#include "output/executable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "codegen/buffers.h"
#include "paths/paths.h"
#include "source/diagnostics.h"
#include "source/source.h"

namespace {

// Low byte first, as MZ headers require: 0x5A4D is stored as 4D 5A, the letters "MZ".
void PutWord(std::vector<uint8_t>& f, size_t at, uint32_t w) {
  f[at] = static_cast<uint8_t>(w);
  f[at + 1] = static_cast<uint8_t>(w >> 8);
}

// The header size is recorded in 16-byte units: two relocations give 28 + 8 = 36 bytes, padded to
// 48.
void PadToParagraph(std::vector<uint8_t>& f) {
  while (f.size() % 16 != 0) f.push_back(0);
}

}  // namespace

std::vector<uint8_t> BuildExecutableImage() {
  std::vector<uint8_t> f(28, 0);
  for (int i = 0; i < RelocationCount; ++i) {
    f.push_back(static_cast<uint8_t>(RelocationTable[i].Offset));
    f.push_back(static_cast<uint8_t>(RelocationTable[i].Offset >> 8));
    f.push_back(static_cast<uint8_t>(RelocationTable[i].Segment));
    f.push_back(static_cast<uint8_t>(RelocationTable[i].Segment >> 8));
  }
  PadToParagraph(f);
  size_t headerSize = f.size();
  f.insert(f.end(), CodeBuffer, CodeBuffer + CodeSize);
  size_t codeBytes = f.size() - headerSize;
  f.insert(f.end(), DataBuffer, DataBuffer + DataSize);
  size_t dataBytes = f.size() - headerSize - codeBytes;

  size_t fileSize = f.size();
  // A remainder of 0 means the last page is full: 1000 bytes give 488 and 2 pages, 1024 give 0 and
  // 2.
  uint32_t lastPage = static_cast<uint32_t>(fileSize % 512);
  uint32_t pages = static_cast<uint32_t>(fileSize / 512) + (lastPage != 0 ? 1 : 0);
  uint32_t codeParas = static_cast<uint32_t>(codeBytes / 16);
  uint32_t dataParas = static_cast<uint32_t>(dataBytes / 16);
  PutWord(f, 0, 0x5A4D);
  PutWord(f, 2, lastPage);
  PutWord(f, 4, pages);
  PutWord(f, 6, RelocationCount);
  PutWord(f, 8, static_cast<uint32_t>(headerSize / 16));
  // Minimum and maximum extra memory are equal, so data and extra paragraphs together make 0x2000,
  // or 128 KB.
  PutWord(f, 10, 0x2000 - dataParas);
  PutWord(f, 12, 0x2000 - dataParas);
  // The stack segment begins 0x1000 paragraphs, 64 KB, after the code's paragraphs.
  PutWord(f, 14, codeParas + 0x1000);
  PutWord(f, 16, 0xFFFE);
  PutWord(f, 18, 0);
  PutWord(f, 20, 0);
  PutWord(f, 22, 0);
  PutWord(f, 24, 0x1C);
  PutWord(f, 26, 0);
  return f;
}

void WriteExecutable(const std::string& name) {
  std::vector<uint8_t> image = BuildExecutableImage();
  // Opened without truncation, so that a file that must not be replaced is
  // left as it was; O_NONBLOCK keeps a FIFO from blocking the open.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) CompileError("Could not write " + name);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    CompileError("Could not write " + name);
  }
  // Compared by device and inode, so a source reached through another name or link is recognised
  // too.
  if (IsSourceFile(st.st_dev, st.st_ino)) {
    ::close(fd);
    CompileError("Output file is a source file: " + name);
  }
  bool ok = ::ftruncate(fd, 0) == 0;
  for (size_t done = 0; ok && done < image.size();) {
    ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write just continues the loop; a result of 0 counts as failure, or the loop might
    // never end.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The close comes first in the condition so that it happens even after a failed write, and its
  // own error counts.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    // A half-written executable must not pass for a good one, and the run
    // must not report success.
    std::remove(name.c_str());
    CompileError("Error writing " + name);
  }
  std::printf("Write %s: %d bytes code, %d bytes data.\n", ExtractFileName(name).c_str(), CodeSize,
              DataSize);
  std::fflush(stdout);
}
