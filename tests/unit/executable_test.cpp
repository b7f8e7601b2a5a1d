// The MZ file, and the compiler as a process: usage, messages without a
// source position, the report line and what reaches the output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "output/executable.h"
#include "test_support.h"

namespace {

uint16_t Word(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] | f[at + 1] << 8); }

void SetSizes(int32_t code, int32_t data) {
  EnterProgramBlock(2);
  CodeSize = code;
  DataSize = data;
  RelocationCount = 0;
  AddRelocation(1, 0);
}

TEST(Executable, HeaderFields) {
  SetSizes(288, 48);
  for (int i = 0; i < 288; ++i) CodeBuffer[i] = static_cast<uint8_t>(i);
  auto f = BuildExecutableImage();
  ASSERT_EQ(f.size(), 368u);
  const uint16_t want[14] = {0x5A4D, 368, 1, 1, 2, 0x2000 - 3, 0x2000 - 3, 0x1000 + 0x12, 0xFFFE, 0, 0, 0, 0x1C, 0};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(Word(f, 2 * i), want[i]) << "word " << i;
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 28, f.begin() + 32), std::vector<uint8_t>({1, 0, 0, 0}));
  EXPECT_EQ(f[32], 0);
  EXPECT_EQ(f[33], 1);
}

TEST(Executable, PageCounts) {
  const struct {
    int32_t code, data;
    uint16_t cblp, cp;
  } cases[] = {{992, 0, 0, 2}, {992, 16, 16, 3}, {480, 0, 0, 1}, {16, 0, 48, 1}};
  for (const auto& c : cases) {
    SetSizes(c.code, c.data);
    auto f = BuildExecutableImage();
    EXPECT_EQ(Word(f, 2), c.cblp) << c.code << "+" << c.data;
    EXPECT_EQ(Word(f, 4), c.cp) << c.code << "+" << c.data;
  }
  SetSizes(64, 0);
  EXPECT_EQ(Word(BuildExecutableImage(), 10), 0x2000);
}

class CompilerProcess : public ::testing::Test {
 protected:
  RunResult Tarn(const std::string& args) { return RunCommand(std::string(TARN_BINARY) + " " + args + " 2>&1"); }
  RunResult Compile(const std::string& name, const std::string& text) {
    dir_.Write(name, text);
    return Tarn(name);
  }
  // The code size from the report line.
  int CodeSizeOf(const std::string& text) {
    RunResult r = Compile("size.pas", text);
    EXPECT_EQ(r.Status, 0) << r.Output;
    return std::stoi(r.Output.substr(r.Output.find(": ") + 2));
  }
  ScratchDir dir_;
};

TEST_F(CompilerProcess, MissingSourceIsReportedWithLineZero) {
  RunResult r = Tarn("nosuch/missing.pas");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Output, "nosuch/missing.pas(0): Could not read missing.pas\n");
}

TEST_F(CompilerProcess, DirectoriesAreNoSourceFiles) {
  fs::create_directory(dir_.Path() / "d.pas");
  RunResult r = Tarn("d.pas");
  EXPECT_EQ(r.Output, "d.pas(0): Could not read d.pas\n");
  fs::create_directory(dir_.Path() / "sub");
  dir_.Write("sub.inc", "");
  r = Compile("i.pas", "program i;\n\n{$I sub}\nbegin end.");
  EXPECT_EQ(r.Output, "i.pas(3): Unable to open source file sub\n");
}

TEST_F(CompilerProcess, AMainFileThatEndsAfterItsHeading) {
  // The system unit is read all the same; the end is the main file's.
  RunResult r = Compile("head.pas", "program head;");
  EXPECT_EQ(r.Output, "head.pas(1): Unexpected end of program\n");
  r = Compile("line.pas", "program line;\n");
  EXPECT_EQ(r.Output, "line.pas(2): Unexpected end of program\n");
}

TEST_F(CompilerProcess, ReportAndOutputName) {
  RunResult r = Compile("src/prog.pas", "program p; begin end.");
  EXPECT_EQ(r.Status, 0);
  EXPECT_TRUE(fs::exists(dir_.Path() / "src/prog.exe"));
  EXPECT_EQ(r.Output.rfind("Write prog.exe: ", 0), 0u) << r.Output;
  int code = std::stoi(r.Output.substr(16));
  EXPECT_EQ(code % 16, 0);
  auto f = ReadFile(dir_.Path() / "src/prog.exe");
  EXPECT_EQ(static_cast<int>(f.size()) - 32, code + std::stoi(r.Output.substr(r.Output.find("code, ") + 6)));
  // The data paragraph sits at code offset 1.
  EXPECT_EQ((static_cast<uint8_t>(f[33]) | static_cast<uint8_t>(f[34]) << 8), code / 16);
}

TEST_F(CompilerProcess, ExecutableGoesBesideTheSource) {
  const std::string longDir(78, 'd');
  const struct {
    std::string source, output;
  } cases[] = {
      {"dir.d/prog", "dir.d/prog.exe"},
      {"up/../prog", "up/../prog.exe"},
      {longDir + "/h.pas", longDir + "/h.exe"},
      {std::string(80, 'n'), std::string(80, 'n') + ".exe"},
  };
  fs::create_directory(dir_.Path() / "up");
  for (const auto& c : cases) {
    RunResult r = Compile(c.source, "program p; begin end.");
    EXPECT_EQ(r.Status, 0) << c.source << ": " << r.Output;
    EXPECT_TRUE(fs::exists(dir_.Path() / c.output)) << c.source;
    EXPECT_EQ(ReadFile(dir_.Path() / c.source), "program p; begin end.") << c.source;
  }
  // Messages name the whole path.
  RunResult r = Compile(longDir + "/" + longDir + ".pas", "program p;\nbegin x end.");
  EXPECT_EQ(r.Output, longDir + "/" + longDir + ".pas(2): Unknown identifier: X\n");
}

TEST_F(CompilerProcess, LastByteIsTheFinalPeriod) {
  RunResult r = Compile("p.pas", "program p;begin end.");
  EXPECT_EQ(r.Status, 0) << r.Output;
  r = Compile("q.pas", "program q;\nbegin end.\nanything { at all ' goes here");
  EXPECT_EQ(r.Status, 0) << r.Output;
}

TEST_F(CompilerProcess, TextRightAfterTheHeading) {
  // The character after the heading's ";" is read again after the system unit.
  RunResult r = Compile("h.pas", "program h;var x: integer;\nbegin x := 1 end.");
  EXPECT_EQ(r.Status, 0) << r.Output;
  r = Compile("l.pas", "program l;\n\n\nbegin\n  x := 1\nend.");
  EXPECT_EQ(r.Output, "l.pas(5): Unknown identifier: X\n");
}

TEST_F(CompilerProcess, ErrorsWriteNoExecutable) {
  dir_.Write("bad.exe", "old");
  RunResult r = Compile("bad.pas", "program bad;\nbegin\n  x := 1\nend.");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Output, "bad.pas(3): Unknown identifier: X\n");
  EXPECT_EQ(ReadFile(dir_.Path() / "bad.exe"), "old");
}

TEST_F(CompilerProcess, UnwritableOutput) {
  fs::create_directory(dir_.Path() / "out.exe");  // a directory cannot be opened for writing
  RunResult r = Compile("out.pas", "program out; begin end.");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Output, "out.pas(1): Could not write out.exe\n");
}

TEST_F(CompilerProcess, FailedWriteIsAnError) {
  // A file size limit of 0 fails every write, as a full disk does.
  dir_.Write("full.pas", "program full; begin end.");
  dir_.Write("full.exe", "old");
  RunResult r = RunCommand(std::string("trap '' XFSZ; ulimit -f 0; ") + TARN_BINARY + " full.pas 2>&1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Output, "full.pas(1): Error writing full.exe\n");
  EXPECT_FALSE(fs::exists(dir_.Path() / "full.exe"));
}

TEST_F(CompilerProcess, OutputIsNeverASource) {
  const std::string text = "program p; begin end.";
  const std::string eighty(80, 'e');
  // The cases name the source, the output and what else the source reads.
  struct Case {
    std::string source, output, message;
  } cases[] = {
      // A source named .exe gets its own name as the output name.
      {"prog.exe", "prog.exe", "prog.exe(1): Output file is a source file: prog.exe\n"},
      // An included file, and the same file under a second name.
      {"inc.pas", "inc.exe", "inc.pas(3): Output file is a source file: inc.exe\n"},
      {"hard.pas", "hard.exe", "hard.pas(1): Output file is a source file: hard.exe\n"},
  };
  dir_.Write("prog.exe", text);
  dir_.Write("inc.exe", "{ declarations }\n");
  dir_.Write("inc.pas", "program p;\n{$I inc.exe}\nbegin end.");
  dir_.Write("hard.pas", text);
  fs::create_hard_link(dir_.Path() / "hard.pas", dir_.Path() / "hard.exe");
  for (const Case& c : cases) {
    std::string before = ReadFile(dir_.Path() / c.output);
    RunResult r = Tarn(c.source);
    EXPECT_EQ(r.Status, 1) << c.source;
    EXPECT_EQ(r.Output, c.message) << c.source;
    EXPECT_EQ(ReadFile(dir_.Path() / c.output), before) << c.source;
  }
  // A name of exactly 80 characters without a dot gets .exe added.
  RunResult r = Compile(eighty, text);
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(ReadFile(dir_.Path() / eighty), text);
}

TEST_F(CompilerProcess, OnlyRegularFilesAreReadOrReplaced) {
  // FIFOs without a partner would block an open or a read for ever; the
  // timeout turns a hang into a failure.
  auto tarn = [](const std::string& args) {
    return RunCommand("timeout 20 " + std::string(TARN_BINARY) + " " + args + " 2>&1");
  };
  for (const char* fifo : {"fifo.pas", "f.inc", "out.exe"}) ASSERT_EQ(mkfifo(fifo, 0600), 0) << fifo;
  RunResult r = tarn("fifo.pas");
  EXPECT_EQ(r.Output, "fifo.pas(0): Could not read fifo.pas\n");
  dir_.Write("inc.pas", "program i;\n{$I f.inc}\nbegin end.");
  r = tarn("inc.pas");
  EXPECT_EQ(r.Output, "inc.pas(2): Could not read f.inc\n");
  dir_.Write("dev.pas", "program d;\n\n{$I /dev/zero}\nbegin end.");
  r = tarn("dev.pas");
  EXPECT_EQ(r.Output, "dev.pas(3): Could not read zero\n");
  dir_.Write("out.pas", "program o; begin end.");
  r = tarn("out.pas");
  EXPECT_EQ(r.Output, "out.pas(1): Could not write out.exe\n");
  fs::create_symlink("/dev/null", dir_.Path() / "null.exe");
  dir_.Write("null.pas", "program n; begin end.");
  r = tarn("null.pas");
  EXPECT_EQ(r.Output, "null.pas(1): Could not write null.exe\n");
}

TEST_F(CompilerProcess, ExistingOutputIsReplaced) {
  dir_.Write("r.exe", std::string(5000, 'x'));
  RunResult r = Compile("r.pas", "program r; begin end.");
  EXPECT_EQ(r.Status, 0);
  auto f = ReadFile(dir_.Path() / "r.exe");
  EXPECT_LT(f.size(), 5000u);
  EXPECT_EQ(f.substr(0, 2), "MZ");
}

TEST_F(CompilerProcess, UncalledRoutinesTakeNoCode) {
  const std::string body = "begin writeln('x') end.";
  int plain = CodeSizeOf("program p;\n" + body);
  int uncalled = CodeSizeOf(
      "program p;\nprocedure Helper; var i: integer; begin for i := 1 to 10 do writeln(i) end;\n"
      "procedure Unused; begin Helper; Helper end;\n" + body);
  EXPECT_EQ(plain, uncalled);
  int called = CodeSizeOf("program p;\nprocedure Helper; begin writeln(1) end;\nbegin Helper end.");
  int selfOnly = CodeSizeOf(
      "program p;\nprocedure Helper; begin writeln(1) end;\n"
      "procedure Rec; begin Rec end;\nbegin Helper end.");
  EXPECT_EQ(called, selfOnly);
  EXPECT_GT(uncalled, 0);
}

TEST_F(CompilerProcess, SystemUnitFromTheCurrentDirectoryFirst) {
  dir_.Write("_system.pas", "{ a unit of its own }\nprocedure WRITENEWLINE(f: text; z: integer); begin end;\n");
  RunResult r = Compile("p.pas", "program p; begin writeln end.");
  EXPECT_EQ(r.Status, 0) << r.Output;
  r = Compile("q.pas", "program q; begin writeln(1) end.");
  EXPECT_EQ(r.Output, "q.pas(1): Unknown identifier: WRITEINT\n");
  dir_.Write("_system.pas", "$ x\n");
  r = Compile("s.pas", "program s;\nbegin end.");
  EXPECT_EQ(r.Output, "_system.pas(1): Hexadecimal constant is not found\n");
}

TEST_F(CompilerProcess, SystemUnitBesideTheCompilerFoundThroughPath) {
  // Started by a bare name, the compiler still finds the unit beside itself.
  std::string dir = fs::path(TARN_BINARY).parent_path().string();
  dir_.Write("p.pas", "program p; begin writeln(1) end.");
  RunResult r = RunCommand("PATH=\"" + dir + ":$PATH\" tarn p.pas 2>&1");
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Output.rfind("Write p.exe: ", 0), 0u) << r.Output;
}

TEST_F(CompilerProcess, GlobalsFollowThePaddedLiterals) {
  // 40 bytes of literals in all (the system unit's included) would put the
  // globals at 48; the address shows in the code that stores into g.
  dir_.Write("_system.pas", "");
  RunResult r = Compile("h.pas", "program h; var g: char;\nprocedure p(const s: string); begin end;\n"
                       "begin p('" + std::string(39, 'a') + "'); g := 'z' end.");
  ASSERT_EQ(r.Status, 0) << r.Output;
  auto f = ReadFile(dir_.Path() / "h.exe");
  // Store of g: push ds; push 48 (1E 68 30 00).
  EXPECT_NE(f.find(std::string("\x1E\x68\x30\x00", 4)), std::string::npos);
}

TEST_F(CompilerProcess, GlobalDataEndsExactlyAt64K) {
  dir_.Write("_system.pas", "");
  // One literal of 15 characters and its zero: 16 bytes of data before the globals.
  auto program = [](int n) {
    return "program g;\nprocedure p(const s: string); begin end;\nvar a: array [1.." + std::to_string(n) +
           "] of char;\nbegin p('fifteen chars..') end.";
  };
  RunResult r = Compile("fits.pas", program(65520));
  EXPECT_EQ(r.Status, 0) << r.Output;
  r = Compile("over.pas", program(65521));
  EXPECT_EQ(r.Output, "over.pas(4): Maximum global data size exceeded\n");
}

}  // namespace
