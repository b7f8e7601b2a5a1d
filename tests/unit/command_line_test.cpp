// The compiler's command line: usage, help and version, options before or
// after the source name, the output name, and the mistakes.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

const char* const Usage =
    "TARN compiler, written by the TARN developers.\n"
    "Free to use, study and share.\n"
    "TARN - Pascal x86 16-bit Compiler, Version 0.7.14\n"
    "\n"
    "Usage:\n"
    "\ttarn [options] file.pas\n"
    "Options (before or after the file name):\n"
    "\t-o FILE     write the executable to FILE (default: file.exe beside file.pas)\n"
    "\t-O          optimise the generated code\n"
    "\t-C          add run-time checks to the generated code\n"
    "\t-g          write debug information to file.dbg beside the executable\n"
    "\t--positions errors give the line and column of their token: file(line,column)\n"
    "\t-I DIR      look for the modules of USES in DIR too (after the source's directory)\n"
    "\t-v          list the files read\n"
    "\t-h, --help  print this text\n"
    "\t--version   print the version\n"
    "\t--          what follows is a file name, even if it begins with -\n";

// Runs the real compiler binary through the shell, with a minimal valid program at hand in a
// scratch directory. The arguments use relative names while Exists and the file checks look under
// dir_, so the commands must run inside that directory. Error output is merged into Output, so a
// message on either stream is seen.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Write("p.pas", "program p; begin end."); }
  RunResult Tarn(const std::string& args) { return RunCommand(std::string(TARN_BINARY) + " " + args + " 2>&1"); }
  bool Exists(const std::string& name) { return fs::exists(dir_.Path() / name); }
  ScratchDir dir_;
};

TEST_F(CommandLine, UsageHelpAndVersion) {
  const struct {
    const char* args;
    int status;
    std::string output;
  } cases[] = {
      {"-h", 0, Usage},
      {"--help", 0, Usage},
      {"p.pas --help", 0, Usage},
      {"--version", 0, "TARN - Pascal x86 16-bit Compiler, Version 0.7.14\n"},
      // No source, or two: the usage, as a mistake.
      {"", 1, Usage},
      {"p.pas q.pas", 1, Usage},
      {"-O", 1, Usage},
  };
  for (const auto& c : cases) {
    RunResult r = Tarn(c.args);
    EXPECT_EQ(r.Status, c.status) << c.args;
    EXPECT_EQ(r.Output, c.output) << c.args;
  }
  // One of the cases names a valid source next to --help, and still nothing may be compiled.
  EXPECT_FALSE(Exists("p.exe"));
}

TEST_F(CommandLine, MistakesAreOneLine) {
  const struct {
    const char* args;
    const char* line;
  } cases[] = {
      {"-x p.pas", "tarn: Unknown option: -x\n"},
      {"p.pas --optimise", "tarn: Unknown option: --optimise\n"},
      {"-help p.pas", "tarn: Unknown option: -help\n"},
      {"p.pas -o", "tarn: Option -o needs a file name\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Tarn(c.args);
    EXPECT_EQ(r.Status, 1) << c.args;
    EXPECT_EQ(r.Output, c.line) << c.args;
  }
  // Several of these lines contain a valid source, so a mistake anywhere must stop the compiler
  // before it writes, even when the source comes first.
  EXPECT_FALSE(Exists("p.exe"));
}

// --positions: the line and column of the token the error is about (its
// first character), where the plain line is that of the character after it.
TEST_F(CommandLine, PositionsNameTheTokensLineAndColumn) {
  dir_.Write("inc.inc", "x := 1;\n");
  const struct {
    const char* source;
    const char* plain;
    const char* exact;
  } cases[] = {
      {"program p;\nbegin\n\twriteln(nosuch)\nend.\n", "(3): Unknown identifier: NOSUCH", "(3,10): Unknown identifier: NOSUCH"},
      // The token after a statement that ends its line.
      {"program p;\nvar x: integer; s: string;\nbegin\n  x := s;\n  writeln(x)\nend.\n", "(5): Incompatible types",
       "(4,9): Incompatible types"},
      // The end of the file, after its last line feed.
      {"program p;\nbegin\n  writeln(1)\n", "(4): Unexpected end of program", "(4,1): Unexpected end of program"},
      // Right after the last character, also where the system unit or the
      // modules were read behind a heading that ends the file.
      {"program p;", "(1): Unexpected end of program", "(1,11): Unexpected end of program"},
      {"program p;uses crt;", "(1): Unexpected end of program", "(1,20): Unexpected end of program"},
      {"program p;\nbegin\n{ open\n", "(4): Unexpected end of program", "(4,1): Unexpected end of program"},
      {"program p;\n  {$I nofile.inc}\nbegin end.\n", "(2): Unable to open source file nofile.inc",
       "(2,3): Unable to open source file nofile.inc"},
      {"program p;\n  {$X+}\nbegin end.\n", "(2): Unknown compiler directive", "(2,3): Unknown compiler directive"},
      // Back in the file after an include, the columns go on from the directive's end.
      {"program p;\nvar x: integer;\nbegin\n  {$I inc.inc} y := 2\nend.\n", "(4): Unknown identifier: Y",
       "(4,16): Unknown identifier: Y"},
      {"program p;\nbegin\n  writeln('abc\n", "(4): Unterminated string", "(3,11): Unterminated string"},
  };
  for (const auto& c : cases) {
    dir_.Write("e.pas", c.source);
    EXPECT_EQ(Tarn("e.pas").Output, std::string("e.pas") + c.plain + "\n") << c.source;
    RunResult r = Tarn("--positions e.pas");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Output, std::string("e.pas") + c.exact + "\n") << c.source;
  }
  // A message inside a module names the module; no file at all, no place.
  dir_.Write("m.pas", "program p; uses crt;\nbegin ClrScr(1) end.\n");
  EXPECT_EQ(Tarn("m.pas --positions").Output, "m.pas(2,14): Too many actual parameters\n");
  EXPECT_EQ(Tarn("--positions nosuch.pas").Output, "nosuch.pas(0,0): Could not read nosuch.pas\n");
  EXPECT_FALSE(Exists("e.exe"));
}

// Started through a symbolic link by its path, as through PATH, the
// compiler finds its library where the link leads.
TEST_F(CommandLine, ASymbolicLinkLeadsToTheCompilersLibrary) {
  fs::create_directories(dir_.Path() / "bin");
  fs::create_symlink(fs::absolute(TARN_BINARY), dir_.Path() / "bin/tarn");
  RunResult r = RunCommand("bin/tarn p.pas 2>&1");
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(Exists("p.exe"));
}

TEST_F(CommandLine, OptionsBeforeOrAfterTheSource) {
  fs::create_directory(dir_.Path() / "out");
  const struct {
    const char* args;
    const char* output;
  } cases[] = {
      {"-o out/first.bin p.pas", "out/first.bin"},
      {"p.pas -o second", "second"},
      {"-O p.pas -C -o third.exe", "third.exe"},
      {"p.pas -O", "p.exe"},
      {"-- -dash.pas", "-dash.exe"},
  };
  // Must exist before the loop runs, for the case where -- makes a name with a leading dash a
  // source.
  dir_.Write("-dash.pas", "program d; begin end.");
  for (const auto& c : cases) {
    RunResult r = Tarn(c.args);
    EXPECT_EQ(r.Status, 0) << c.args << ": " << r.Output;
    // The report names only the last part of the path: out/first.bin is reported as first.bin.
    EXPECT_EQ(r.Output.rfind("Write " + fs::path(c.output).filename().string() + ": ", 0), 0u) << r.Output;
    EXPECT_EQ(ReadFile(dir_.Path() / c.output).substr(0, 2), "MZ") << c.args;
  }
  // -o names the output: nothing appears beside the source.
  fs::remove(dir_.Path() / "p.exe");
  EXPECT_EQ(Tarn("-o q.exe p.pas").Status, 0);
  EXPECT_FALSE(Exists("p.exe"));
}

TEST_F(CommandLine, OutputNamedByOptionIsNoSource) {
  RunResult r = Tarn("p.pas -o p.pas");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Output, "p.pas(1): Output file is a source file: p.pas\n");
  EXPECT_EQ(ReadFile(dir_.Path() / "p.pas"), "program p; begin end.");
  // The system unit is read in every compilation without being named, so it counts as a source
  // too.
  std::string unit = fs::path(TARN_BINARY).parent_path() / "_system.pas";
  std::string before = ReadFile(unit);
  r = Tarn("p.pas -o " + unit);
  EXPECT_EQ(r.Output, "p.pas(1): Output file is a source file: " + unit + "\n");
  // The real unit beside the binary is at stake here, and other compilations depend on it being
  // unchanged.
  EXPECT_EQ(ReadFile(unit), before);
}

}  // namespace
