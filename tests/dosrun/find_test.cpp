// Find first and find next (4Eh/4Fh) through the DTA, and disk free space
// (36h): hand-built programs against a prepared root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "run_support.hpp"

using namespace mz;
namespace fs = std::filesystem;

namespace {

using Body = std::function<void(Asm&)>;

Image program(const Body& body) {
  Asm a;
  a.dsFromCs();
  body(a);
  a.exit(0);
  return image(a);
}

// The root: files with and without extensions, a read-only one, a
// subdirectory, and host names that DOS cannot see or reach.
void prepare(const Scratch& s) {
  s.write("A.TXT", "aaaaa");
  s.write("B.TXT", "");
  fs::permissions(s.dir() / "root" / "B.TXT", fs::perms::owner_read | fs::perms::group_read);
  s.write("lower.txt", "lo");
  s.write("README", "r");
  s.write("toolongname.txt", "invisible: not an 8.3 name");
  s.write("two.dots.txt", "invisible");
  fs::create_directory(s.dir() / "root" / "SUB");
  s.write("SUB/INNER.DAT", "in");
  { std::ofstream(s.dir() / "x.txt") << "outside"; }
  fs::create_symlink(s.dir() / "x.txt", s.dir() / "root" / "OUT.TXT");
  fs::create_symlink(s.dir() / "nowhere", s.dir() / "root" / "GONE.TXT");
  fs::create_symlink(s.dir(), s.dir() / "root" / "UP");
}

// Lists what a search finds: each name and its attribute, then the
// result of the call that ended the search.
void listing(Asm& a, const std::string& pattern, std::uint16_t attr) {
  std::string p = "@pat" + std::to_string(a.here()), loop = p + "l", name = p + "n", done = p + "d",
              skip = p + "s";
  a.mov(DX, "@end").dos(0x1A);
  a.mov(DX, p).mov(CX, attr).dos(0x4E);
  a.label(loop).jc(done);
  a.mov(SI, "@end", 0x1E);
  a.label(name).op({0xAC}).op({0x08, 0xC0}).jz(skip);           // lodsb; or al, al
  a.op({0x88, 0xC2}).dos(0x02).jmp(name);                       // mov dl, al
  a.label(skip).mov(DL, '/').dos(0x02);
  a.op({0xA0}).addr("@end", 0x15).mov(AH, 0).printAx();         // the attribute
  a.dos(0x4F).jmp(loop);
  a.label(done).printResult().jmp(p + "e");
  a.label(p).text(pattern).raw({0}).label(p + "e");
}

TEST(Find, ListsWhatMatchesAsDosDoes) {
  struct Case {
    const char* pattern;
    std::uint16_t attr;
    const char* out;
  };
  const Case cases[] = {
      // Normal files only; links out of the root and names that are not
      // 8.3 are not listed.
      {"*.*", 0x00, "A.TXT/0020 B.TXT/0021 LOWER.TXT/0020 PROG.EXE/0020 README/0020 C0012 "},
      {"*.*", 0x10, "A.TXT/0020 B.TXT/0021 LOWER.TXT/0020 PROG.EXE/0020 README/0020 SUB/0010 C0012 "},
      {"*", 0x00, "README/0020 C0012 "},            // no dot: no extension
      {"?.TXT", 0x00, "A.TXT/0020 B.TXT/0021 C0012 "},
      {"B?.TXT", 0x00, "B.TXT/0021 C0012 "},         // ? matches the blank too
      {"r*.*", 0x00, "README/0020 C0012 "},          // any case
      {"*.EXE", 0x00, "PROG.EXE/0020 C0012 "},
      {"*x.txt", 0x00, "A.TXT/0020 B.TXT/0021 LOWER.TXT/0020 C0012 "},  // after a star, nothing counts
      {"readme", 0x06, "README/0020 C0012 "},        // no wildcard: the one name
      {"sub", 0x00, "C0012 "},
      {"sub", 0x10, "SUB/0010 C0012 "},
      {"C:*.TXT", 0x00, "A.TXT/0020 B.TXT/0021 LOWER.TXT/0020 C0012 "},
      {"\\SUB\\*.*", 0x10, "./0010 ../0010 INNER.DAT/0020 C0012 "},
      {"c:/sub/*.*", 0x00, "INNER.DAT/0020 C0012 "},
      {"SUB\\?.*", 0x10, "./0010 C0012 "},
      {"*.*", 0x08, "DOSRUN/0008 C0012 "},            // the volume label alone
      {"SUB\\*.*", 0x08, "C0012 "},                   // only the root has it
      {"\\*.*", 0x3F, "DOSRUN/0008 A.TXT/0020 B.TXT/0021 LOWER.TXT/0020 PROG.EXE/0020 README/0020 SUB/0010 C0012 "},
      {"NOSUCH*.XYZ", 0x00, "C0012 "},
      {"OUT.TXT", 0x00, "C0012 "},
      {"GONE.TXT", 0x00, "C0012 "},
      {"UP\\*.*", 0x10, "C0003 "},
      {"NODIR\\*.*", 0x00, "C0003 "},
      {"README\\*.*", 0x00, "C0003 "},
      {"..\\*.*", 0x00, "C0003 "},
      {"D:\\*.*", 0x00, "C0003 "},
      {"A.B.C", 0x00, "C0002 "},
      {"A+.*", 0x00, "C0002 "},
      {"SUB\\", 0x10, "C0002 "},
  };
  for (const Case& c : cases) {
    Scratch s;
    prepare(s);
    RunResult r = s.run(program([&](Asm& a) { listing(a, c.pattern, c.attr); }));
    EXPECT_EQ(r.out, c.out) << c.pattern << " " << c.attr;
    EXPECT_EQ(r.status, 0) << c.pattern << ": " << r.err;
  }
}

TEST(Find, RecordHoldsSizeTimeAndName) {
  Scratch s;
  prepare(s);
  std::tm when{};
  when.tm_year = 101, when.tm_mon = 2, when.tm_mday = 4, when.tm_hour = 5, when.tm_min = 6, when.tm_sec = 8;
  const timespec stamp[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (s.dir() / "root" / "A.TXT").c_str(), stamp, 0), 0);
  // The default DTA at PSP:80h: the whole record through 40h.
  RunResult r = s.run(program([](Asm& a) {
    a.op({0x8C, 0xC5});                                                 // mov bp, es (the PSP)
    a.mov(DX, "p").mov(CX, 0).dos(0x4E).printResult();
    a.op({0x8E, 0xDD}).mov(DX, 0x80).mov(CX, 43).mov(BX, 1).dos(0x40);  // mov ds, bp
    a.jmp("e").label("p").text(std::string("A.*\0", 4)).label("e");
  }));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.size(), 6u + 43u);
  EXPECT_EQ(r.out.substr(0, 6), "N0000 ");
  std::string d = r.out.substr(6);
  EXPECT_EQ(d[0], 3);                                // drive C:
  EXPECT_EQ(d.substr(1, 11), "A       ???");         // the template
  EXPECT_EQ(d[0x15], 0x20);
  EXPECT_EQ(std::string(d.data() + 0x16, 4), "\xC4\x28\x64\x2A");  // 05:06:08, 4 March 2001
  EXPECT_EQ(std::string(d.data() + 0x1A, 4), std::string("\5\0\0\0", 4));
  EXPECT_EQ(d.substr(0x1E), std::string("A.TXT\0\0\0\0\0\0\0\0", 13));
}

TEST(Find, SearchesAreBoundedAndKeyedByTheDta) {
  Scratch s;
  prepare(s);
  auto first = [](Asm& a, std::uint16_t dta) {
    a.mov(DX, "@end", dta).dos(0x1A).mov(DX, "p").mov(CX, 0).dos(0x4E);
  };
  auto next = [](Asm& a, std::uint16_t dta) {
    a.mov(DX, "@end", dta).dos(0x1A).dos(0x4F).printResult();
    a.mov(DX, "@end", dta + 0x1E).mov(CX, 1).mov(BX, 1).dos(0x40).mov(DL, ' ').dos(0x02);
  };
  auto many = [&](Asm& a, std::uint16_t n) {
    std::string l = "many" + std::to_string(a.here());
    a.mov(BP, n).label(l);
    first(a, 64);
    a.op({0x4D}).jnz(l);  // dec bp
  };
  RunResult r = s.run(program([&](Asm& a) {
    first(a, 0);
    many(a, 63);       // the table has room for them all
    next(a, 0);        // B.TXT
    many(a, 64);       // the first search's slot is taken over
    next(a, 0);
    // A record the program made up finds nothing.
    a.mov(DI, "@end", 128).mov(CX, 43).mov(AL, 0).op({0x1E}).op({0x07}).op({0xF3, 0xAA});  // push ds; pop es; rep stosb
    next(a, 128);
    a.jmp("e").label("p").text(std::string("*.TXT\0", 6)).label("e");
  }));
  EXPECT_EQ(r.out, std::string("N0000 B C0012 B C0012 \0 ", 24));
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Find, RecordWrapsInsideItsSegment) {
  Scratch s;
  prepare(s);
  // DTA at 9000:FFF0: the name (1Eh on) lands at 9000:000E.
  RunResult r = s.run(program([](Asm& a) {
    a.mov(AX, 0x9000).op({0x8E, 0xD8}).mov(DX, 0xFFF0).dos(0x1A);
    a.dsFromCs().mov(DX, "p").mov(CX, 0).dos(0x4E).printResult();
    a.mov(AX, 0x9000).op({0x8E, 0xD8}).op({0xA1, 0x0E, 0x00}).printAx();  // mov ax, [0Eh]
    a.jmp("e").label("p").text(std::string("A.TXT\0", 6)).label("e");
  }));
  EXPECT_EQ(r.out, "N0000 2E41 ");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace

namespace {

// 36h for drive DL: AX sectors a cluster, BX free clusters, CX bytes a
// sector, DX clusters.
void diskFree(Asm& a, std::uint8_t drive) {
  a.mov(DL, drive).dos(0x36).printAx();
  a.op({0x89, 0xD8}).printAx().op({0x89, 0xC8}).printAx().op({0x89, 0xD0}).printAx();  // mov ax, bx / cx / dx
}

TEST(DiskFree, FollowsTheLimitAndWhatTheProgramWrote) {
  struct Case {
    std::vector<std::string> options;
    const char* out;
  };
  const Case cases[] = {
      // 1 MiB in 4 KiB clusters; a new file takes one, 8 KiB of it two more.
      {{"--max-disk", "1"}, "0008 0100 0200 0100 0008 0100 0200 0100 0008 00FD 0200 0100 FFFF FFFF "},
      {{}, "0010 8000 0200 8000 0010 8000 0200 8000 0010 7FFE 0200 8000 FFFF FFFF "},  // 256 MB
      {{"--max-disk", "0"}, "0040 FFFF 0200 FFFF 0040 FFFF 0200 FFFF 0040 FFFE 0200 FFFF FFFF FFFF "},
  };
  for (const Case& c : cases) {
    Scratch s;
    RunResult r = s.run(program([](Asm& a) {
      diskFree(a, 0);
      diskFree(a, 3);
      a.mov(DX, "n").mov(CX, 0).dos(0x3C).failOnCarry().op({0x89, 0xC3});  // mov bx, ax
      a.mov(CX, 8192).mov(DX, 0).dos(0x40).failOnCarry().dos(0x3E);
      diskFree(a, 3);
      a.mov(DL, 1).dos(0x36).printAx();   // A: has no disk
      a.mov(DL, 26).dos(0x36).printAx();  // Z: does not exist
      a.jmp("e").label("n").text(std::string("FULL.DAT\0", 9)).label("e");
    }), c.options);
    EXPECT_EQ(r.out, c.out) << (c.options.empty() ? "default" : c.options[1]);
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

}  // namespace
