#include "paths/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

std::string CompilerDir;

namespace {

bool IsSeparator(char c) { return c == '/' || c == ':' || c == '\\'; }

// The offset of the file-name part.
size_t FileNameStart(const std::string& p) {
  for (size_t i = p.size(); i > 0; --i)
    if (IsSeparator(p[i - 1])) return i;
  return 0;
}

}  // namespace

std::string ExtractFileName(const std::string& path) { return path.substr(FileNameStart(path)); }

bool FileNameIs(const std::string& path, const char* name) {
  size_t n = std::strlen(name);
  return path.size() >= n && path.compare(path.size() - n, n, name) == 0 &&
         (path.size() == n || IsSeparator(path[path.size() - n - 1]));
}

std::string ExtractFilePath(const std::string& path) { return path.substr(0, FileNameStart(path)); }

std::string ChangeExt(const std::string& path, const std::string& ext) {
  size_t start = FileNameStart(path);
  size_t dot = path.rfind('.');
  // In "/src/.rc" both start and dot are 5, so ext is appended; the dot in "a.b/prog" lies before
  // start and is ignored too.
  if (dot == std::string::npos || dot <= start) return path + ext;
  return path.substr(0, dot) + ext;
}

std::string OwnDirectory(const char* argv0) {
  std::string dir = ExtractFilePath(argv0 ? argv0 : "");
  if (!dir.empty()) {
#ifndef _WIN32
    // Started by a path through a symbolic link: the compiler's directory
    // is where the link leads, as it is when PATH finds the link.
    if (char* real = ::realpath(argv0, nullptr)) {
      std::string target(real);
      std::free(real);
      return ExtractFilePath(target);
    }
#endif
    return dir;
  }
  // The name can be as long as the system allows a path to be.
  std::vector<char> buf(256);
  for (;;) {
#ifdef _WIN32
    DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return dir;
#else
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return dir;
#endif
    if (static_cast<size_t>(n) < buf.size()) return ExtractFilePath(std::string(buf.data(), static_cast<size_t>(n)));
    buf.resize(buf.size() * 2);
  }
}

std::string LibraryDirectory(const std::string& ownDir) {
  if (ownDir.empty()) return ownDir;
  for (const std::string& dir : {ownDir, ownDir + "../share/tarn/"}) {
    if (std::FILE* f = std::fopen((dir + "_system.pas").c_str(), "rb")) {
      std::fclose(f);
      return dir;
    }
  }
  return ownDir;
}
