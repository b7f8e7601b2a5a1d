// The library's routines (the system unit, the check unit, the shipped
// modules) are compiled with -O's code generator whatever the command line
// asks; the program's own routines, in its main file or in a module of its
// own, keep the command line's level. -g's routine table gives each
// routine's place, so that its bytes can be taken from the executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/unit/test_support.h"

namespace {

using nlohmann::json;

struct Routine {
  int32_t Start = 0, Epilogue = 0;
  std::string Code;
  bool Shipped = false;  // from the compiler's directory
  bool Optimised = false;  // its file is -O's, as the debug file says
};

class LibraryLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.Path() / "bin");
    fs::copy_file(TARN_BINARY, dir_.Path() / "bin/tarn");
    for (const char* f : {"_system.pas", "_checks.pas", "crt.pas", "strings.pas"})
      fs::copy_file(fs::path(TARN_SOURCE_DIR) / "lib" / f, dir_.Path() / "bin" / f);
  }

  // Compiles prog.pas with the options and -g: every routine by its name
  // (and, for a name met again, its number).
  std::map<std::string, Routine> Compile(const std::string& options) {
    RunResult c = RunCommand("bin/tarn -g " + options + " prog.pas");
    EXPECT_EQ(c.Status, 0) << options << ": " << c.Output;
    std::string exe = ReadFile(dir_.Path() / "prog.exe");
    json d = json::parse(ReadFile(dir_.Path() / "prog.dbg"));
    // The code follows the MZ header, whose size in paragraphs is at 8.
    size_t header = 16 * (static_cast<uint8_t>(exe[8]) | static_cast<uint8_t>(exe[9]) << 8);
    std::string bin = fs::canonical(dir_.Path() / "bin").string();
    std::map<std::string, Routine> routines;
    for (const json& r : d["routines"]) {
      std::string path = d["files"][r["file"].get<size_t>()]["path"];
      std::string key = r["name"];
      while (routines.count(key)) key += "+";
      Routine& e = routines[key];
      e.Start = r["start"];
      e.Epilogue = r.value("epilogue", 0);
      e.Code = exe.substr(header + e.Start, r["end"].get<size_t>() - e.Start);
      e.Shipped = fs::path(path).parent_path().string() == bin;
      e.Optimised = d["files"][r["file"].get<size_t>()]["optimized"];
    }
    return routines;
  }

  std::string Run(const std::string& input) {
    RunResult r = RunCommand("echo " + input + " | \"" + DOSRUN_BINARY + "\" prog.exe | tr -d '\\r'");
    return r.Output;
  }

  ScratchDir dir_;
};

// How many "call rel16" opcodes a routine's bytes could hold, at most.
size_t CallBytes(const std::string& code) { return static_cast<size_t>(std::count(code.begin(), code.end(), '\xE8')); }

TEST_F(LibraryLevel, APlainProgramGetsTheLibraryRoutinesOfO) {
  // No real constant in the program's own code: -O would give it a cell in
  // the data segment, before the library's.
  dir_.Write("prog.pas",
             "PROGRAM P;\nUSES Strings;\nVAR R: REAL; N: INTEGER; S: STRING;\n"
             "PROCEDURE Twice(VAR X: REAL);\nBEGIN X := X + X END;\n"
             "BEGIN\n  READLN(S); ValReal(S, R, N); Twice(R);\n  WRITELN(R); WRITELN(R:0:2, ' ', N)\nEND.\n");
  for (auto [plain, opt] : {std::pair{"", "-O"}, std::pair{"-C", "-O -C"}}) {
    auto p = Compile(plain);
    EXPECT_EQ(Run("1.25"), "2.5\n2.50 0\n") << plain;
    auto o = Compile(opt);
    int shipped = 0;
    for (const auto& [name, r] : p) {
      ASSERT_TRUE(o.count(name)) << name;
      if (r.Shipped) {
        ++shipped;
        EXPECT_TRUE(r.Optimised) << plain << " " << name;
        // -O's code, but for the plain program's calls: each pops the
        // alignment word after the call, which -O's returns release (and a
        // short jump over such a call may become a near one).
        EXPECT_GE(r.Code.size(), o[name].Code.size()) << plain << " " << name;
        EXPECT_LE(r.Code.size(), o[name].Code.size() + 2 * CallBytes(o[name].Code)) << plain << " " << name;
      }
    }
    // The real conversions' routines, Strings' and the system unit's.
    EXPECT_GE(shipped, 10) << plain;
    ASSERT_TRUE(p.count("TWICE"));
    EXPECT_FALSE(p["TWICE"].Shipped);
    EXPECT_FALSE(p["TWICE"].Optimised);
    EXPECT_TRUE(o["TWICE"].Optimised);
    // The program's own routine keeps the plain frame: sub esp,imm32 and
    // a return that leaves the alignment word to its caller (ret 8).
    const std::string& twice = p["TWICE"].Code;
    EXPECT_NE(twice.find("\x66\x55\x66\x8B\xEC\x66\x81\xEC"), std::string::npos) << plain;
    EXPECT_EQ(twice.substr(twice.size() - 3), std::string("\xC2\x08\x00", 3)) << plain;
    EXPECT_NE(twice, o["TWICE"].Code) << plain;
    // The program's own calls are the plain ones, library routines' too:
    // push ax, call, pop ax.
    const std::string& body = p["PROGRAM"].Code;
    int calls = 0;
    for (size_t i = 0; i + 4 < body.size(); ++i)
      if (body[i] == '\x50' && body[i + 1] == '\xE8') {
        ++calls;
        EXPECT_EQ(body[i + 4], '\x58') << plain << " at " << i;
      }
    EXPECT_GE(calls, 6) << plain;
  }
}

TEST_F(LibraryLevel, AModuleOfTheProgrammersOwnKeepsTheCommandLinesLevel) {
  // An own Crt, beside the program or in a directory of -I, stands in for
  // the shipped one: its routine is the same as when written in the program.
  const std::string own = "PROCEDURE ClrScr;\nVAR I: INTEGER;\nBEGIN\n  FOR I := 1 TO 2 DO WRITELN('own ', I)\nEND;\n";
  dir_.Write("prog.pas", "PROGRAM P;\n" + own + "BEGIN ClrScr END.\n");
  std::map<std::string, std::string> inProgram;
  for (const char* mode : {"", "-O", "-C"}) inProgram[mode] = Compile(mode)["CLRSCR"].Code;
  EXPECT_NE(inProgram[""], inProgram["-O"]);
  dir_.Write("prog.pas", "PROGRAM P;\nUSES Crt;\nBEGIN ClrScr END.\n");
  for (const char* where : {"crt.pas", "inc/crt.pas"}) {
    dir_.Write(where, own);
    std::string dirs = where[0] == 'i' ? "-I inc " : "";
    for (const char* mode : {"", "-O", "-C"}) {
      auto p = Compile(dirs + mode);
      EXPECT_FALSE(p["CLRSCR"].Shipped) << where;
      EXPECT_EQ(p["CLRSCR"].Optimised, std::string(mode) == "-O") << where << " " << mode;
      EXPECT_EQ(p["CLRSCR"].Code, inProgram[mode]) << where << " " << mode;
      EXPECT_EQ(Run(""), "own 1\nown 2\n") << where << " " << mode;
    }
    fs::remove(dir_.Path() / where);
  }
}

}  // namespace
