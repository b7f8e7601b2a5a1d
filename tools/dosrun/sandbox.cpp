/*
 * Translates DOS paths into host names below one root directory and carries out file operations on
 * them. resolve() walks a path through cached directory indexes, which map DOS names to host
 * names, and fills a HostTarget that the operations take. They reach the host through
 * openBeneath(), which works from the root's descriptor, or by name inside a parent directory
 * opened with it. An operation that adds or removes an entry must also update the cached indexes
 * and the count of bytes added to the disk.
 */
#include "sandbox.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace dosrun {
namespace {

// Changes ASCII letters only, whatever the locale, so bytes from 80h up stay as they are.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The parameter is unsigned so that bytes from 80h up pass the first test; that test also keeps
// out NUL, which strchr would find at the end of its list.
bool validNameChar(unsigned char c) {
  return c > 0x20 && !std::strchr("\"*+,/:;<=>?[\\]|.", c) && c != 0x7F;
}

// Devices are recognised by their base name in any directory, as DOS does.
enum class DevName { None, Con, Nul, Other };
// Expects the upper-case result of dosName(). The extension is ignored, so "NUL.TXT" is the device
// too.
DevName deviceOf(const std::string& name83) {
  std::string base = name83.substr(0, name83.find('.'));
  if (base == "CON") return DevName::Con;
  if (base == "NUL") return DevName::Nul;
  if (base == "AUX" || base == "PRN" || base == "CLOCK$") return DevName::Other;
  if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
      base[3] >= '1' && base[3] <= '9')
    return DevName::Other;
  return DevName::None;
}

// Each file or directory the program makes costs a block of the host's
// file system, on top of its bytes.
constexpr std::int64_t kEntryCost = 4096;
// DOS keeps a directory's path (as 47h reports it) within 63 characters.
constexpr std::size_t kMaxDirPath = 63;

// Length of the first n parts joined by separators, without drive or leading backslash: {"A",
// "BC"} gives 1 + 1 + 2 = 4.
std::size_t pathLength(const std::vector<std::string>& parts, std::size_t n) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < n; ++i) len += parts[i].size() + (i ? 1 : 0);
  return len;
}

// Takes a positive errno. The caller says through `missing` what ENOENT means: a missing file, or
// a missing directory on the way to it.
int errnoToDos(int e, int missing) {
  switch (e) {
    case ENOENT: return missing;
    case ENOTDIR: return doserr::PathNotFound;
    case EMFILE: case ENFILE: return doserr::TooManyOpen;
    default: return doserr::AccessDenied;  // EXDEV, ELOOP: a link out of the root
  }
}

// Closes the descriptor on each way out of a function. A negative value is kept, so the caller can
// test fd after construction.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

}  // namespace

// Returns an empty string for a name DOS cannot have: two dots, nothing before the dot, or a
// forbidden character. "longfilename.text" becomes "LONGFILE.TEX", and "README." becomes "README".
std::string Sandbox::dosName(const std::string& component) {
  std::size_t dot = component.find('.');
  std::string base = component.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : component.substr(dot + 1);
  if (ext.find('.') != std::string::npos || base.empty()) return "";
  for (unsigned char c : base + ext)
    if (!validNameChar(c)) return "";
  // DOS silently cuts longer names to 8.3.
  base = upper(base.substr(0, 8));
  ext = upper(ext.substr(0, 3));
  return ext.empty() ? base : base + "." + ext;
}

// Tries openat2 once per process and keeps the answer. If the call fails, for instance on a kernel
// without it, openBeneath() has to refuse links itself.
Containment hostContainment() {
  static const Containment how = [] {
    open_how h{};
    h.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    h.resolve = RESOLVE_BENEATH;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &h, sizeof h);
    if (fd < 0) return Containment::NoLinks;
    ::close(int(fd));
    return Containment::Beneath;
  }();
  return how;
}

// canonical() throws if the root does not exist. The open reads root_, so root_ must be declared
// before rootFd_ in the class.
Sandbox::Sandbox(const fs::path& root, std::uint64_t maxDisk, Containment how)
    : root_(fs::canonical(root)),
      rootFd_(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      how_(how),
      maxDisk_(maxDisk) {}

Sandbox::~Sandbox() {
  if (rootFd_ >= 0) ::close(rootFd_);
}

// Opens the first n parts below the root, or the root itself for n = 0. Returns a descriptor the
// caller must close, or a negative errno.
int Sandbox::openBeneath(const std::vector<std::string>& parts, std::size_t n, int flags, unsigned mode) const {
  flags |= O_CLOEXEC;
  if (how_ == Containment::Beneath) {
    std::string rel = ".";
    for (std::size_t i = 0; i < n; ++i) rel += "/" + parts[i];
    open_how h{};
    h.flags = std::uint64_t(flags);
    // openat2 rejects a mode given without O_CREAT.
    h.mode = (flags & O_CREAT) ? mode : 0;
    h.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;) {
      long fd = ::syscall(SYS_openat2, rootFd_, rel.c_str(), &h, sizeof h);
      if (fd >= 0) return int(fd);
      // EAGAIN can come from a rename going on elsewhere during the lookup, so the same call is
      // tried again.
      if (errno != EAGAIN && errno != EINTR) return -errno;
    }
  }
  // No link is followed at all: each directory, then the last component.
  // A link refused reads as ELOOP, whatever it points at.
  auto refused = [](int dir, const std::string& name) {
    // Saved first, because fstatat may overwrite it. A link opened as a directory can fail with
    // ENOTDIR; reporting ELOOP makes it access denied rather than path not found.
    int e = errno;
    struct stat st{};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) ? ELOOP : e;
  };
  // A second descriptor for the root, since the loop closes each directory as it leaves it and
  // rootFd_ must stay open.
  int dir = ::openat(rootFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -errno;
  if (n == 0) {
    ::close(dir);
    int fd = ::openat(rootFd_, ".", flags, mode);
    return fd < 0 ? -errno : fd;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Must run before the close: it needs both errno and the still open directory.
    int e = next < 0 ? refused(dir, parts[i]) : 0;
    ::close(dir);
    if (next < 0) return -e;
    dir = next;
  }
  int fd = ::openat(dir, parts[n - 1].c_str(), flags | O_NOFOLLOW, mode);
  int e = fd < 0 ? refused(dir, parts[n - 1]) : 0;
  ::close(dir);
  if (fd < 0) return -e;
  // O_PATH opens a link itself rather than refusing it.
  struct stat st{};
  if ((flags & O_PATH) && ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
    ::close(fd);
    return -ELOOP;
  }
  return fd;
}

// Reads a directory once and then answers from the cache, so entries that other host processes
// make later are not seen. Returns null with `error` set if the directory cannot be read.
Sandbox::Index* Sandbox::index(const std::vector<std::string>& parts, std::size_t n, int& error) {
  std::vector<std::string> key(parts.begin(), parts.begin() + std::ptrdiff_t(n));
  auto it = indexes_.find(key);
  if (it != indexes_.end()) return &it->second;
  int fd = openBeneath(parts, n, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    error = errnoToDos(-fd, doserr::PathNotFound);
    return nullptr;
  }
  // On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    error = doserr::PathNotFound;
    return nullptr;
  }
  // Host names that are not valid 8.3 names stay invisible.  Where several
  // host names are one DOS name, an upper-case one wins, then the first in
  // sorted order, for reproducibility.
  Index idx;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    std::string dos = dosName(name);
    // A name that dosName() had to cut differs from its upper-case form and is hidden, so
    // "longfilename.txt" does not appear as LONGFILE.TXT. "." and ".." give an empty name and drop
    // out as well.
    if (dos.empty() || dos != upper(name)) continue;
    auto [at, fresh] = idx.emplace(dos, Entry{name});
    if (fresh) continue;
    at->second.shared = true;
    // With "foo", "Foo" and "FOO" on the host, FOO wins in whatever order readdir gives them;
    // without FOO it is "Foo", the first in byte order.
    if (at->second.host != dos && (name == dos || name < at->second.host)) at->second.host = name;
  }
  ::closedir(d);
  return &indexes_.emplace(std::move(key), std::move(idx)).first->second;
}

void Sandbox::added(const std::vector<std::string>& entry) {
  // New entries get their DOS name on the host.
  std::vector<std::string> dir(entry.begin(), entry.end() - 1);
  // A directory not yet indexed needs nothing: the entry is found when it is first read.
  auto it = indexes_.find(dir);
  if (it != indexes_.end()) it->second[entry.back()] = Entry{entry.back()};
}

void Sandbox::removed(const std::vector<std::string>& entry) {
  std::vector<std::string> dir(entry.begin(), entry.end() - 1);
  auto it = indexes_.find(dir);
  if (it == indexes_.end()) return;
  // Parts hold the host's spelling while the index is keyed by DOS name, hence the upper-casing.
  auto e = it->second.find(upper(entry.back()));
  if (e == it->second.end()) return;
  if (e->second.shared) indexes_.erase(it);  // another host name may show now: read it again
  else it->second.erase(e);
}

void Sandbox::forget(const std::vector<std::string>& dir) {
  // Keys sort part by part, so a directory and all below it are neighbours: {"A"}, {"A","B"}, and
  // then {"AB"} ends the run.
  for (auto it = indexes_.lower_bound(dir); it != indexes_.end();) {
    if (it->first.size() < dir.size() || !std::equal(dir.begin(), dir.end(), it->first.begin())) break;
    it = indexes_.erase(it);
  }
}

// Builds the host's spelling of a path. Only the last component may be missing: that returns 0
// with lastExists false, so that a caller can create it. With "work" current, "C:SUB\NEW.TXT" may
// give {"work", "sub", "NEW.TXT"}.
int Sandbox::walk(const std::string& dosPath, std::vector<std::string>& parts, bool& lastExists,
                  Device& device) {
  std::string p = dosPath;
  if (p.size() >= 2 && p[1] == ':') {
    if (p[0] != 'c' && p[0] != 'C') return doserr::InvalidDrive;
    p = p.substr(2);
  }
  if (p.empty()) return doserr::PathNotFound;
  std::vector<std::string> comps;
  bool absolute = p[0] == '\\' || p[0] == '/';
  if (!absolute) parts = cwd_;
  else parts.clear();
  std::size_t start = absolute ? 1 : 0;
  // Runs one past the end so that the last component is stored too.
  for (std::size_t i = start; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '\\' || p[i] == '/') {
      comps.push_back(p.substr(start, i - start));
      start = i + 1;
    }
  }
  // A trailing separator names the directory itself.
  if (comps.size() > 1 && comps.back().empty()) comps.pop_back();
  // A lone separator is the root, which is an empty list of parts.
  if (absolute && comps.size() == 1 && comps[0].empty()) comps.clear();
  lastExists = true;
  device = Device::None;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    const std::string& c = comps[i];
    bool last = i + 1 == comps.size();
    if (c == ".") continue;
    if (c == "..") return doserr::AccessDenied;
    std::string name = dosName(c);
    if (name.empty()) return doserr::PathNotFound;
    switch (deviceOf(name)) {
      case DevName::Con: if (last) { device = Device::Con; return 0; } return doserr::PathNotFound;
      case DevName::Nul: if (last) { device = Device::Nul; return 0; } return doserr::PathNotFound;
      case DevName::Other: return doserr::AccessDenied;
      case DevName::None: break;
    }
    // Measures the directory about to be searched, not the component, so a file's own name may go
    // past the limit.
    if (pathLength(parts, parts.size()) > kMaxDirPath) return doserr::PathNotFound;
    int error = 0;
    Index* dir = index(parts, parts.size(), error);
    if (!dir) return error;
    auto it = dir->find(name);
    if (it == dir->end()) {
      // A file used as a directory passes here, and index() refuses it on the next round.
      if (!last) return doserr::PathNotFound;
      parts.push_back(name);  // a new name is created in DOS's upper case
      lastExists = false;
      return 0;
    }
    parts.push_back(it->second.host);
  }
  return 0;
}

int Sandbox::resolve(const std::string& dosPath, HostTarget& out) {
  out = HostTarget{};
  return walk(dosPath, out.parts, out.exists, out.device);
}

int Sandbox::chdir(const std::string& dosPath) {
  HostTarget t;
  int e = resolve(dosPath, t);
  if (e == doserr::FileNotFound) e = doserr::PathNotFound;
  if (e) return e;
  if (t.device != Device::None || !t.exists || pathLength(t.parts, t.parts.size()) > kMaxDirPath)
    return doserr::PathNotFound;
  // Proves that the target is a directory that can be read before cwd_ changes; a failed call
  // leaves cwd_ alone.
  if (!index(t.parts, t.parts.size(), e)) return e;
  cwd_ = t.parts;
  return 0;
}

std::string Sandbox::cwd() const {
  std::string s;
  for (const std::string& p : cwd_) {
    if (!s.empty()) s += '\\';
    s += upper(p);
  }
  return s;
}

int Sandbox::directory(const std::string& dosPath, std::vector<std::string>& parts) {
  HostTarget t;
  int e = resolve(dosPath, t);
  if (e) return e == doserr::FileNotFound ? doserr::PathNotFound : e;
  if (t.device != Device::None || !t.exists || !index(t.parts, t.parts.size(), e)) return doserr::PathNotFound;
  parts = t.parts;
  return 0;
}

bool Sandbox::nextEntry(const std::vector<std::string>& dir, const std::string& after, std::string& name,
                        std::string& host) {
  int error = 0;
  Index* idx = index(dir, dir.size(), error);
  if (!idx) return false;
  // Continues after a name rather than from a saved position, so entries may come and go between
  // calls, even the one named by `after`.
  auto it = after.empty() ? idx->begin() : idx->upper_bound(after);
  if (it == idx->end()) return false;
  name = it->first;
  host = it->second.host;
  return true;
}

bool Sandbox::status(const std::vector<std::string>& parts, struct stat& st) const {
  // O_PATH needs no read permission on the file and does not wait on a FIFO.
  int fd = openBeneath(parts, parts.size(), O_PATH);
  if (fd < 0) return false;
  bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  return ok;
}

// The parts must not be empty, or the size minus one would wrap; the callers refuse the root
// first.
int Sandbox::parentFd(const HostTarget& t, int& error) const {
  int fd = openBeneath(t.parts, t.parts.size() - 1, O_RDONLY | O_DIRECTORY);
  if (fd < 0) error = errnoToDos(-fd, doserr::PathNotFound);
  return fd;
}

// Only growth is tested against the limit, and 0 means no limit. A refused charge leaves the count
// unchanged.
bool Sandbox::charge(std::int64_t bytes) {
  if (maxDisk_ && bytes > 0 && added_ + bytes > std::int64_t(maxDisk_)) return false;
  added_ += bytes;
  return true;
}

// Tells how many of n bytes may be written at the file's current position, without charging them.
std::uint32_t Sandbox::writable(int fd, std::uint32_t n) const {
  struct stat st{};
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (!maxDisk_ || at < 0 || ::fstat(fd, &st) != 0) return n;
  std::int64_t end = std::int64_t(at) + n, size = std::int64_t(st.st_size);
  if (end <= size) return n;  // no growth
  std::int64_t room = std::int64_t(maxDisk_) - added_;
  // A write past the end also fills the gap a seek left.
  return std::uint32_t(std::clamp<std::int64_t>(size + room - std::int64_t(at), 0, n));
}

int Sandbox::open(const HostTarget& t, int flags, bool readOnlyNew, int& fd) {
  if (t.parts.empty()) return doserr::AccessDenied;  // the root itself
  bool writing = (flags & O_ACCMODE) != O_RDONLY;
  std::int64_t cut = 0;
  if (t.exists) {
    // A directory, or a read-only file opened for writing, is refused as DOS
    // refuses it, whoever runs the runner; a FIFO or a device, whose open
    // could wait for ever, is no DOS file at all.
    int probe = openBeneath(t.parts, t.parts.size(), O_PATH);
    if (probe < 0) return errnoToDos(-probe, doserr::FileNotFound);
    struct stat st{};
    bool ok = ::fstat(probe, &st) == 0;
    ::close(probe);
    if (!ok || !S_ISREG(st.st_mode)) return doserr::AccessDenied;
    if (writing && (st.st_mode & 0222) == 0) return doserr::AccessDenied;
    if (flags & O_TRUNC) cut = st.st_size;
  } else {
    if (!(flags & O_CREAT)) return doserr::FileNotFound;
    // Charged before the open so that a full disk creates no file; a failed open gives it back.
    if (!charge(kEntryCost)) return doserr::AccessDenied;  // the disk is full
  }
  int got = openBeneath(t.parts, t.parts.size(), flags, 0666);
  if (got < 0) {
    if (!t.exists) grew(-kEntryCost);
    return errnoToDos(-got, doserr::FileNotFound);
  }
  // Only now is the old content known to be gone; cut is 0 unless the file was truncated.
  grew(-cut);
  if (!t.exists) {
    // Done through the open descriptor, which keeps its write access although the file is now
    // read-only.
    if (readOnlyNew) ::fchmod(got, 0444);
    added(t.parts);
  }
  fd = got;
  return 0;
}

int Sandbox::makeDir(const HostTarget& t) {
  if (t.exists || t.parts.empty()) return doserr::AccessDenied;
  if (pathLength(t.parts, t.parts.size()) > kMaxDirPath) return doserr::PathNotFound;
  int error = 0;
  Fd parent(parentFd(t, error));
  if (parent.fd < 0) return error;
  if (!charge(kEntryCost)) return doserr::AccessDenied;
  if (::mkdirat(parent.fd, t.parts.back().c_str(), 0777) != 0) {
    grew(-kEntryCost);
    return doserr::AccessDenied;
  }
  added(t.parts);
  return 0;
}

int Sandbox::removeDir(const HostTarget& t) {
  if (!t.exists) return doserr::PathNotFound;
  // The root, the current directory and those above it, as DOS refuses them.
  if (t.parts.size() <= cwd_.size() && std::equal(t.parts.begin(), t.parts.end(), cwd_.begin()))
    return doserr::CurrentDirectory;
  int error = 0;
  Fd parent(parentFd(t, error));
  if (parent.fd < 0) return error;
  // The host refuses a directory that still has entries, which becomes access denied.
  if (::unlinkat(parent.fd, t.parts.back().c_str(), AT_REMOVEDIR) != 0)
    return errno == ENOTDIR ? doserr::PathNotFound : doserr::AccessDenied;
  grew(-kEntryCost);
  // Without this, a new directory of the same name would show the old one's entries.
  forget(t.parts);
  removed(t.parts);
  return 0;
}

int Sandbox::remove(const HostTarget& t) {
  if (!t.exists) return doserr::FileNotFound;
  if (t.parts.empty()) return doserr::AccessDenied;
  int probe = openBeneath(t.parts, t.parts.size(), O_PATH);
  if (probe < 0) return errnoToDos(-probe, doserr::FileNotFound);
  struct stat st{};
  bool ok = ::fstat(probe, &st) == 0;
  ::close(probe);
  // The mode is tested here because unlinkat looks at the parent directory's permissions, not at
  // the file's own.
  if (!ok || S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0) return doserr::AccessDenied;
  int error = 0;
  Fd parent(parentFd(t, error));
  if (parent.fd < 0) return error;
  if (::unlinkat(parent.fd, t.parts.back().c_str(), 0) != 0) return doserr::AccessDenied;
  // The size comes from the probe above, as the file can no longer be asked.
  grew(-(st.st_size + kEntryCost));
  removed(t.parts);
  return 0;
}

int Sandbox::rename(const HostTarget& from, const HostTarget& to) {
  if (!from.exists) return doserr::FileNotFound;
  // renameat would silently replace an existing target.
  if (to.exists || from.parts.empty() || to.parts.empty()) return doserr::AccessDenied;
  if (from.parts.size() <= cwd_.size() && std::equal(from.parts.begin(), from.parts.end(), cwd_.begin()))
    return doserr::AccessDenied;  // the current directory keeps its name
  int error = 0;
  Fd a(parentFd(from, error));
  if (a.fd < 0) return error;
  Fd b(parentFd(to, error));
  if (b.fd < 0) return error;
  if (::renameat(a.fd, from.parts.back().c_str(), b.fd, to.parts.back().c_str()) != 0)
    return doserr::AccessDenied;
  forget(from.parts);  // a directory's indexes below it
  removed(from.parts);
  added(to.parts);
  return 0;
}

int Sandbox::attributes(const HostTarget& t, std::uint16_t& attr) {
  if (!t.exists) return doserr::FileNotFound;
  int probe = openBeneath(t.parts, t.parts.size(), O_PATH);
  if (probe < 0) return errnoToDos(-probe, doserr::FileNotFound);
  struct stat st{};
  bool ok = ::fstat(probe, &st) == 0;
  ::close(probe);
  if (!ok) return doserr::AccessDenied;
  // 10h is a directory, 20h archive and 01h read-only, so a file of mode 0444 reports 21h.
  attr = S_ISDIR(st.st_mode) ? 0x10 : std::uint16_t(0x20 | ((st.st_mode & 0222) == 0 ? 1 : 0));
  return 0;
}

int Sandbox::setReadOnly(const HostTarget& t, bool on) {
  if (!t.exists) return doserr::FileNotFound;
  int probe = openBeneath(t.parts, t.parts.size(), O_PATH);
  if (probe < 0) return errnoToDos(-probe, doserr::FileNotFound);
  Fd file(probe);
  struct stat st{};
  if (::fstat(file.fd, &st) != 0 || S_ISDIR(st.st_mode)) return doserr::AccessDenied;
  // Making a file writable gives write access to the owner, and to group and others where they can
  // read: 0444 becomes 0666, 0440 becomes 0660.
  mode_t mode = on ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | 0200 | ((st.st_mode & 0044) >> 1));
  // An O_PATH descriptor cannot be changed itself; its /proc name can.
  std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  if (::chmod(self.c_str(), mode & 07777) != 0) return doserr::AccessDenied;
  return 0;
}

}  // namespace dosrun
