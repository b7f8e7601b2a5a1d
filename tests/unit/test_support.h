// Helpers shared by the unit tests: scratch directories, running the
// compiler binary, and setting the compiler's global state up for a piece.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "driver/driver.h"
#include "scanner/scanner.h"
#include "source/diagnostics.h"
#include "source/source.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace fs = std::filesystem;

// A fresh directory that is the current one for the test's lifetime.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/tarn-test-XXXXXX";
    path_ = mkdtemp(pattern);
    old_ = fs::current_path();
    fs::current_path(path_);
  }
  ~ScratchDir() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  fs::path path_, old_;
};

struct RunResult {
  std::string Output;
  int Status = -1;
};

// Runs a command through the shell and collects its standard output.
inline RunResult RunCommand(const std::string& command) {
  RunResult r;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  int status = pclose(p);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The state of a pass in the program block, as the parser would leave it
// just after the block was entered: for driving scanner, tables and code
// generator directly.
inline void EnterProgramBlock(int pass = 2) {
  EchoErrors = false;
  ResetPass();
  Pass = pass;
  for (bool& r : BlockIsReachable) r = false;
  BlockIsReachable[1] = true;
  GlobalDataBase = 0;
  LocalDataSize = ParamDataSize = 0;
  CurrentLine = 0;
  SourceDepth = 1;
  SourceStack[1].FileName = "t.pas";
  BlockCount = 1;
  BlockStackTop = 1;
  BlockStack[1] = 1;
  DeclarePredefinedTypes();
  DeclarePredefinedIdents();
}

// Opens a main source file holding text; the scanner is ready for NextToken.
inline void OpenText(const ScratchDir& dir, const std::string& text, const std::string& name = "t.pas") {
  dir.Write(name, text);
  CurrentLine = 0;
  OpenMainSource(name);
  CurrentChar = ' ';
}

// The message of the CompileError that f raises, or "" when it raises none.
template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const CompileAbort& a) {
    ReleaseAfterError();
    return a.Line;
  }
  return "";
}

// Expected code as a listing: each instruction's text, for the reader and
// for the failure message, beside its bytes, which are what a test compares.
struct Ins {
  const char* Text;
  std::vector<uint8_t> Code;
};
using Listing = std::vector<Ins>;

inline std::vector<uint8_t> CodeOf(const Listing& listing) {
  std::vector<uint8_t> all;
  for (const Ins& i : listing) all.insert(all.end(), i.Code.begin(), i.Code.end());
  return all;
}

// Whether the bytes hold part as one run.
inline bool ContainsBytes(const std::vector<uint8_t>& code, const std::vector<uint8_t>& part) {
  return std::search(code.begin(), code.end(), part.begin(), part.end()) != code.end();
}

inline std::string HexBytes(const std::vector<uint8_t>& b, size_t from = 0, size_t to = SIZE_MAX) {
  std::string s;
  char buf[4];
  for (size_t i = from; i < to && i < b.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", b[i]);
    s += buf;
  }
  return s;
}

// The expected listing with the emitted bytes beside each instruction that
// they do not match.
inline std::string Mismatch(const Listing& listing, const std::vector<uint8_t>& actual) {
  std::string s = "expected code, with what was emitted where it differs:\n";
  size_t at = 0;
  for (const Ins& i : listing) {
    std::string got = HexBytes(actual, at, at + i.Code.size()), want = HexBytes(i.Code);
    std::string text = i.Text;
    text.resize(std::max<size_t>(text.size(), 28), ' ');
    s += (got == want ? "    " : "  ! ") + text + want;
    if (got != want) s += "  emitted: " + got;
    s += "\n";
    at += i.Code.size();
  }
  if (actual.size() > at) s += "  ! and then: " + HexBytes(actual, at) + "\n";
  return s;
}

// The emitted bytes are those of the listing.
#define EXPECT_CODE(actual, ...)                                        \
  do {                                                                  \
    std::vector<uint8_t> actual_ = (actual);                            \
    Listing listing_ = __VA_ARGS__;                                     \
    EXPECT_EQ(actual_, CodeOf(listing_)) << Mismatch(listing_, actual_); \
  } while (0)

inline std::vector<uint8_t> CodeBytes(int32_t from, int32_t to) {
  return std::vector<uint8_t>(CodeBuffer + from, CodeBuffer + to);
}

// Compiles source as NAME.pas in dir with the built compiler and runs it under
// the DOS runner; the output's lines (CR LF read as LF), or the compiler's
// message as the only line when it refuses the program.
inline std::vector<std::string> CompileAndRunLines(const ScratchDir& dir, const std::string& name,
                                                   const std::string& source, int* status = nullptr) {
  std::vector<std::string> lines;
  dir.Write(name + ".pas", source);
  RunResult c = RunCommand(std::string("\"") + TARN_BINARY + "\" " + name + ".pas 2>&1");
  if (c.Status != 0) return {c.Output};
#ifdef DOSRUN_BINARY
  RunResult r = RunCommand(std::string("\"") + DOSRUN_BINARY + "\" " + name + ".exe < /dev/null");
  if (status) *status = r.Status;
  std::string line;
  for (char ch : r.Output) {
    if (ch == '\r') continue;
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
#endif
  return lines;
}
