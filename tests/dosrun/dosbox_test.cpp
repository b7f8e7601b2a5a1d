// DOSBox as the referee: the same MZ images run under tools/dosbox-run and
// under dosrun must give the same output and exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "run_support.hpp"
#include "x87_program.hpp"

using namespace mz;
namespace fs = std::filesystem;

namespace {

// Drops a CR only where an LF follows it, so "hi\r\r\n" becomes "hi\r\n" and a lone CR, such as
// the one 0Ah echoes, is kept.
std::string lf(std::string s) {  // CR LF read as LF, as the table compares
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// Runs a shell command with its error stream merged into the returned text. If popen fails, status
// keeps the caller's value and the text is empty, so the searches in the test then fail. A command
// ended by a signal gives -1.
std::string capture(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int st = pclose(p);
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// One program for both runners. The exit code is the value dosrun must return before its output is
// used as the expectation.
struct Case {
  const char* name;
  std::function<void(Asm&)> body;
  std::string input;
  int exit;
  std::string args = "";  // the command tail, from NAME.args
};

// DS is set to CS before the body runs, because the bodies keep their strings and buffers in the
// code segment and pass them as DS:DX.
Image build(const Case& c) {
  Asm a;
  a.dsFromCs();
  c.body(a);
  return image(a);
}

// Runs the cases under dosrun first, writes its results as a table of expectation files, then lets
// the DOSBox tool judge the whole table in a single run.
TEST(DosboxReferee, AgreesWithDosrunOnTheSamePrograms) {
  if (std::system("command -v dosbox > /dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
  const Case cases[] = {
      {"hello", [](Asm& a) { a.print("Hello").exit(7); }, "", 7},
      {"handle1",
       [](Asm& a) { a.mov(BX, 1).mov(CX, 9).mov(DX, "t").dos(0x40).exit(0).label("t").text("one\r\ntwo\r\n"); }, "",
       0},
      {"echo",
       [](Asm& a) {
         // 3Fh returns the number of bytes read in AX. Copying it to CX makes 40h write exactly
         // those 14 bytes, not the 100 asked for.
         a.mov(BX, 0).mov(CX, 100).mov(DX, "@end").dos(0x3F).op({0x89, 0xC1});  // mov cx, ax
         a.mov(BX, 1).mov(DX, "@end").dos(0x40).exit(200);
       },
       "typed\r\nlines\r\n", 200},
      {"getchar",
       [](Asm& a) {
         // Printing the successor shows that the character really came back in AL: "ab" must give
         // "bc".
         for (int i = 0; i < 2; ++i) a.dos(0x01).op({0x88, 0xC2}).op({0xFE, 0xC2}).dos(0x02);  // dl = al + 1
         a.exit(0);
       },
       "ab", 0},
      {"getline",
       [](Asm& a) {
         // After the read, the 8 bytes of the buffer are written out, so its size byte, the
         // returned count and the stored text are all compared.
         a.mov(DX, "buf").dos(0x0A).mov(BX, 1).mov(CX, 8).mov(DX, "buf").dos(0x40).exit(0);
         a.label("buf").raw({6}).text(std::string(7, '\0'));
       },
       "hi\r\nrest", 0},
      {"memory",
       [](Asm& a) {
         a.mov(BX, 0x100).dos(0x48).printCarry().mov(BX, 0xFFFF).dos(0x48).printResult();
         a.op({0x8C, 0xC0}).op({0x8E, 0xC0}).mov(BX, 0x10).dos(0x4A).printCarry().exit(0);  // resize PSP block
       },
       "", 0},
      {"files",
       [](Asm& a) {
         // The new file's handle comes back in AX and moves to BX, where the write and the close
         // expect it.
         a.mov(DX, "n").mov(CX, 0).dos(0x3C).printResult().op({0x89, 0xC3});
         a.mov(CX, 3).mov(DX, "d").dos(0x40).dos(0x3E);
         a.mov(DX, "n").mov(AX, 0x3D00).intr(0x21).op({0x89, 0xC3}).mov(CX, 10).mov(DX, "@end").dos(0x3F);
         a.op({0x89, 0xC1}).mov(BX, 1).mov(DX, "@end").dos(0x40);
         // After the delete, opening the same name must fail, which shows that the file is really
         // gone.
         a.mov(DX, "n").dos(0x41).printCarry().mov(DX, "n").mov(AX, 0x3D00).intr(0x21).printResult().exit(3);
         // The explicit length 6 keeps the NUL that ends the DOS file name; without it the string
         // would stop at "t.dat".
         a.label("n").text(std::string("t.dat\0", 6)).label("d").text("abc");
       },
       "", 3},
      {"args",
       [](Asm& a) {
         a.op({0x06}).op({0x1F}).op({0x8A, 0x0E, 0x80, 0x00}).op({0xB5, 0x00});  // ds = PSP; cx = tail length
         a.mov(DX, 0x81).mov(BX, 1).dos(0x40).exit(0);
       },
       "", 0, "one TWO c:\\x.txt"},
      {"x87", [](Asm& a) { x87Program(a); }, "", 0},
  };
  Scratch s;
  fs::path table = s.dir() / "table" / "group";
  fs::create_directories(table);
  for (const Case& c : cases) {
    Image img = build(c);
    // The expected output is dosrun's; DOSBox has to agree with it.
    std::vector<std::string> args;
    // dosrun takes the tail as separate words, while the .args file holds it as one line; both
    // must give the program the same bytes at PSP:81h.
    std::istringstream words(c.args);
    for (std::string w; words >> w;) args.push_back(w);
    RunResult r = s.run(img, {}, c.input, args);
    // Stops before DOSBox is started if dosrun itself returns the wrong code, since its output
    // would be no use as an expectation.
    ASSERT_EQ(r.status, c.exit) << c.name << ": " << r.err;
    std::vector<std::uint8_t> b = img.bytes();
    std::ofstream(table / (std::string(c.name) + ".exe"), std::ios::binary).write(
        reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    std::ofstream(table / (std::string(c.name) + ".out"), std::ios::binary) << lf(r.out);
    if (!c.input.empty()) std::ofstream(table / (std::string(c.name) + ".in"), std::ios::binary) << c.input;
    // Written for nonzero codes alone; a case without this file is expected to end with 0.
    if (c.exit) std::ofstream(table / (std::string(c.name) + ".exit")) << c.exit << "\n";
    if (!c.args.empty()) std::ofstream(table / (std::string(c.name) + ".args")) << c.args << "\n";
  }
  // A case for dosrun's keyboard alone: skipped, never run.
  {
    Image img = build({"", [](Asm& a) { a.mov(AH, 0).intr(0x16).exit(0); }, "", 0});
    std::vector<std::uint8_t> b = img.bytes();
    std::ofstream(table / "keys.exe", std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                               std::streamsize(b.size()));
    std::ofstream(table / "keys.out") << "";
    // The presence of this options file is what the SKIP line checked below reports as the reason.
    std::ofstream(table / "keys.dosrun") << "--keys\nx\n";
  }
  // Two cases that must fail: a wrong expectation and a program that never ends.
  {
    Image img = build({"", [](Asm& a) { a.print("actual").exit(0); }, "", 0});
    std::vector<std::uint8_t> b = img.bytes();
    std::ofstream(table / "wrong.exe", std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                                std::streamsize(b.size()));
    std::ofstream(table / "wrong.out") << "expected";
    // A jump to itself: it can end only through the stall limit passed to the tool.
    img = build({"", [](Asm& a) { a.label("l").jmp("l"); }, "", 0});
    b = img.bytes();
    std::ofstream(table / "xloop.exe", std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                                std::streamsize(b.size()));
    std::ofstream(table / "xloop.out") << "";
  }
  int status = 0;
  std::string out = capture(std::string(DOSBOX_RUN) + " --stall 5 table " + (s.dir() / "table").string(), status);
  // The newline after the name makes the match cover the whole rest of the line, so a longer name
  // or added text does not count as a pass.
  for (const Case& c : cases)
    EXPECT_NE(out.find("PASS group/" + std::string(c.name) + "\n"), std::string::npos) << c.name << "\n" << out;
  EXPECT_NE(out.find("FAIL group/wrong: output differs"), std::string::npos) << out;
  EXPECT_NE(out.find("FAIL group/xloop: no exit"), std::string::npos) << out;
  EXPECT_NE(out.find("SKIP group/keys: needs dosrun's options (keys.dosrun)"), std::string::npos) << out;
  // The 9 is the number of entries in cases, so adding a case means changing this line too. The
  // newlines at both ends pin the complete summary line.
  EXPECT_NE(out.find("\n9 passed, 2 failed, 1 skipped\n"), std::string::npos) << out;
  // The two planned failures must show in the tool's exit status as well as in its text.
  EXPECT_EQ(status, 1);
}

}  // namespace
