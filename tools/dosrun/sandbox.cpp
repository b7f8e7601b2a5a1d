#include "sandbox.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace dosrun {
namespace {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool validNameChar(unsigned char c) {
  return c > 0x20 && !std::strchr("\"*+,/:;<=>?[\\]|.", c) && c != 0x7F;
}

// Devices are recognised by their base name in any directory, as DOS does.
enum class DevName { None, Con, Nul, Other };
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

// The host entry of dir that DOS sees as name83: the host name upper-cased
// must be that name, so host names that are not 8.3 stay invisible.  An exact
// upper-case entry wins, then the first in sorted order, for reproducibility.
bool findEntry(const fs::path& dir, const std::string& name83, std::string& found) {
  std::vector<std::string> hits;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n == name83) {
      found = n;
      return true;
    }
    if (upper(n) == name83) hits.push_back(n);
  }
  if (hits.empty()) return false;
  found = *std::min_element(hits.begin(), hits.end());
  return true;
}

}  // namespace

Sandbox::Sandbox(const fs::path& root) : root_(fs::canonical(root)) {}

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

bool Sandbox::inside(const fs::path& p) const {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) return false;
  auto r = std::mismatch(root_.begin(), root_.end(), c.begin(), c.end());
  return r.first == root_.end();
}

int Sandbox::walk(const std::string& dosPath, std::vector<std::string>& parts, bool& lastExists,
                  Device& device) const {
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
  for (std::size_t i = start; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '\\' || p[i] == '/') {
      comps.push_back(p.substr(start, i - start));
      start = i + 1;
    }
  }
  // A trailing separator names the directory itself.
  if (comps.size() > 1 && comps.back().empty()) comps.pop_back();
  if (absolute && comps.size() == 1 && comps[0].empty()) comps.clear();
  fs::path dir = root_;
  for (const std::string& c : parts) dir /= c;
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
    std::string found;
    if (!findEntry(dir, name, found)) {
      if (!last) return doserr::PathNotFound;
      parts.push_back(name);  // a new name is created in DOS's upper case
      lastExists = false;
      return 0;
    }
    dir /= found;
    parts.push_back(found);
    std::error_code ec;
    if (!last && !fs::is_directory(dir, ec)) return doserr::PathNotFound;
  }
  return 0;
}

int Sandbox::resolve(const std::string& dosPath, HostTarget& out) const {
  std::vector<std::string> parts;
  bool exists = false;
  Device dev = Device::None;
  if (int e = walk(dosPath, parts, exists, dev)) return e;
  out.device = dev;
  out.exists = exists;
  out.host = root_;
  for (const std::string& p : parts) out.host /= p;
  if (dev == Device::None && !inside(out.host)) return doserr::AccessDenied;
  return 0;
}

int Sandbox::chdir(const std::string& dosPath) {
  std::vector<std::string> parts;
  bool exists = false;
  Device dev = Device::None;
  int e = walk(dosPath, parts, exists, dev);
  if (e == doserr::FileNotFound) e = doserr::PathNotFound;
  if (e) return e;
  fs::path host = root_;
  for (const std::string& p : parts) host /= p;
  std::error_code ec;
  if (dev != Device::None || !exists || !fs::is_directory(host, ec)) return doserr::PathNotFound;
  if (!inside(host)) return doserr::AccessDenied;
  cwd_ = parts;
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

}  // namespace dosrun
