// The host files the runner writes for its user: the screenshot, the sound
// log and the status file.  Each is refused unless it is a regular file or
// absent (a FIFO would hold the run in open(), a device such as /dev/full
// must not be replaced) and unless it is another file than the program.
// It is written to a new file beside it and renamed over it at the end, so
// the named file is either replaced whole or left as it was, and the
// runner never removes anything it did not make itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace dosrun {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // removes the new file unless it was committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Why `path` cannot be an output of a run of `program`, or empty.
  static std::string refuse(const std::string& path, const std::string& program);
  // Makes the new file beside `path`; false with why().
  bool open(const std::string& path);
  // Adds bytes (buffered); a failure is kept for commit().
  void write(const void* data, std::size_t n);
  void write(const std::string& s) { write(s.data(), s.size()); }
  std::uint64_t size() const { return size_; }
  // Puts the new file in place of `path`; false with why() after any
  // failure, and then the new file is gone and `path` untouched.
  bool commit();
  const std::string& why() const { return why_; }

 private:
  void flush();
  void fail(const std::string& what);

  std::string path_, temp_, why_, buf_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace dosrun
