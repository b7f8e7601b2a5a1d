/*
 * Builds an output file in a temporary one and swaps it in on success. The calls run open(),
 * write() as often as needed, then commit(); bytes gather in buf_ until flush() passes them to the
 * system. The first failure stays in why_ and turns later writes into no-ops, so a caller need
 * test just commit(). fd_ and temp_ tell what is still to be closed and removed.
 */
#include "outfile.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dosrun {

// After commit() both are already cleared and nothing is left to do.
OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

std::string OutputFile::refuse(const std::string& path, const std::string& program) {
  struct stat st{};
  // lstat does not follow a symbolic link, so a link is refused as not regular.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  struct stat prog{};
  // Device and inode also match a hard link or another spelling of the path.
  if (::stat(program.c_str(), &prog) == 0 && prog.st_dev == st.st_dev && prog.st_ino == st.st_ino)
    return "the program itself";
  return "";
}

void OutputFile::fail(const std::string& what) {
  if (why_.empty()) why_ = what + (errno ? std::string(": ") + std::strerror(errno) : "");
}

bool OutputFile::open(const std::string& path) {
  path_ = path;
  std::string pattern = path + ".XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    fail("cannot create a file beside it");
    return false;
  }
  fd_ = fd;
  temp_ = pattern;
  // The mode a new file gets, or the one the replaced file had.
  struct stat st{};
  mode_t mode;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read just by setting it, hence the second call to restore it. A mask of 022
    // gives mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
  return true;
}

void OutputFile::write(const void* data, std::size_t n) {
  if (fd_ < 0 || !why_.empty()) return;
  buf_.append(static_cast<const char*>(data), n);
  size_ += n;
  if (buf_.size() >= (1u << 16)) flush();
}

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < buf_.size() && why_.empty()) {
    ssize_t k = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      if (k == 0) errno = ENOSPC;
      fail("cannot write it");
    } else {
      done += std::size_t(k);
    }
  }
  buf_.clear();
}

bool OutputFile::commit() {
  if (fd_ < 0) {
    fail("not opened");
    return false;
  }
  flush();
  // Some file systems report a failed write only at close.
  if (::close(fd_) != 0) fail("cannot write it");
  fd_ = -1;
  if (why_.empty()) {
    // fail() appends the text of errno, and a stale one would follow "not a regular file".
    errno = 0;
    // Checked again just before: what is there now must still be a file
    // the runner may replace.
    struct stat st{};
    if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) fail("not a regular file");
    else if (::rename(temp_.c_str(), path_.c_str()) != 0) fail("cannot put it in place");
    else temp_.clear();
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  return why_.empty();
}

}  // namespace dosrun
