// Maps DOS paths onto a host directory tree that they cannot leave, and
// does the file system's work there: every host file is reached from the
// root by a resolution that cannot follow a link out of it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct stat;

namespace dosrun {

enum class Device { None, Con, Nul };

struct HostTarget {
  std::vector<std::string> parts;  // host names below the root; the last is new when !exists
  bool exists = false;
  Device device = Device::None;
};

// DOS error codes used by the file functions.
namespace doserr {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpen = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int McbDestroyed = 7;
constexpr int NoMemory = 8;
constexpr int BadBlock = 9;
constexpr int InvalidAccess = 12;
constexpr int InvalidDrive = 15;
constexpr int CurrentDirectory = 16;
constexpr int NoMoreFiles = 18;
}  // namespace doserr

// What `openat2` with RESOLVE_BENEATH gives where the kernel has it;
// otherwise every component is opened without following links.
enum class Containment { Beneath, NoLinks };
Containment hostContainment();

class Sandbox {
 public:
  // root must be an existing directory; maxDisk bytes may be added under
  // it (0: no limit).
  Sandbox(const std::filesystem::path& root, std::uint64_t maxDisk, Containment how = hostContainment());
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Returns 0 or a DOS error code.  The final component need not exist; the
  // directories leading to it must.
  int resolve(const std::string& dosPath, HostTarget& out);
  int chdir(const std::string& dosPath);
  // Current directory as function 47h reports it: no drive, no leading
  // backslash, upper case.
  std::string cwd() const;
  const std::filesystem::path& root() const { return root_; }

  // The file functions on resolved targets (not devices): 0 or a DOS
  // error.  open creates the file when flags hold O_CREAT.
  int open(const HostTarget& t, int flags, bool readOnlyNew, int& fd);
  int makeDir(const HostTarget& t);
  int removeDir(const HostTarget& t);
  int remove(const HostTarget& t);
  int rename(const HostTarget& from, const HostTarget& to);
  int attributes(const HostTarget& t, std::uint16_t& attr);
  int setReadOnly(const HostTarget& t, bool on);

  // The directory a DOS path names, as host names below the root: 0 or
  // error 3.
  int directory(const std::string& dosPath, std::vector<std::string>& parts);
  // The DOS name that follows `after` (the first for "") in the directory
  // at dir, in name order, with its host name; false at the end.
  bool nextEntry(const std::vector<std::string>& dir, const std::string& after, std::string& name,
                 std::string& host);
  // What the host says of the entry at parts, reached beneath the root;
  // false when it is gone or a link out of the root.
  bool status(const std::vector<std::string>& parts, struct stat& st) const;

  // Disk use: how many of n bytes a write at fd's position may store, and
  // the change in a file's size after a write or a cut.
  std::uint32_t writable(int fd, std::uint32_t n) const;
  void grew(std::int64_t bytes) { added_ += bytes; }
  // Whether a file may grow by `bytes` (nothing or less always may).
  bool fits(std::int64_t bytes) const { return !maxDisk_ || bytes <= 0 || added_ + bytes <= std::int64_t(maxDisk_); }
  std::uint64_t maxDisk() const { return maxDisk_; }
  std::int64_t added() const { return added_; }

  // "name.ext" in DOS's upper-case 8.3 form, or empty if it is not a valid
  // DOS name.
  static std::string dosName(const std::string& component);

 private:
  // Upper-case DOS name -> host name, of one host directory, in name
  // order for the searches; shared when more host names than the one
  // chosen are that DOS name.
  struct Entry {
    std::string host;
    bool shared = false;
  };
  using Index = std::map<std::string, Entry>;
  int walk(const std::string& dosPath, std::vector<std::string>& parts, bool& lastExists, Device& device);
  // The index of the directory at parts[0..n), read once and kept in step
  // with the program's own changes; null with a DOS error when it is not a
  // directory inside the root.
  Index* index(const std::vector<std::string>& parts, std::size_t n, int& error);
  void forget(const std::vector<std::string>& dir);  // drops the indexes at and below dir
  void added(const std::vector<std::string>& entry);    // a new file or directory
  void removed(const std::vector<std::string>& entry);
  // An fd for parts[0..n) opened beneath the root, or -errno.
  int openBeneath(const std::vector<std::string>& parts, std::size_t n, int flags, unsigned mode = 0) const;
  int parentFd(const HostTarget& t, int& error) const;
  bool charge(std::int64_t bytes);  // false when it would pass the limit

  std::filesystem::path root_;
  int rootFd_ = -1;
  Containment how_;
  std::vector<std::string> cwd_;  // host names of the current directory's parts
  std::map<std::vector<std::string>, Index> indexes_;
  std::uint64_t maxDisk_;
  std::int64_t added_ = 0;  // bytes the program added under the root
};

}  // namespace dosrun
