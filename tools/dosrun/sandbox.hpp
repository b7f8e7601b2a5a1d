// Maps DOS paths onto a host directory tree that they cannot leave.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace dosrun {

enum class Device { None, Con, Nul };

struct HostTarget {
  std::filesystem::path host;  // meaningful when device == None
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
constexpr int NoMoreFiles = 18;
}  // namespace doserr

class Sandbox {
 public:
  // root must be an existing directory.
  explicit Sandbox(const std::filesystem::path& root);

  // Returns 0 or a DOS error code.  The final component need not exist; the
  // directories leading to it must.
  int resolve(const std::string& dosPath, HostTarget& out) const;
  int chdir(const std::string& dosPath);
  // Current directory as function 47h reports it: no drive, no leading
  // backslash, upper case.
  std::string cwd() const;
  const std::filesystem::path& root() const { return root_; }

  // "name.ext" in DOS's upper-case 8.3 form, or empty if it is not a valid
  // DOS name.
  static std::string dosName(const std::string& component);

 private:
  int walk(const std::string& dosPath, std::vector<std::string>& hostParts,
           bool& lastExists, Device& device) const;
  bool inside(const std::filesystem::path& p) const;
  std::filesystem::path root_;
  std::vector<std::string> cwd_;  // host names of the current directory's parts
};

}  // namespace dosrun
