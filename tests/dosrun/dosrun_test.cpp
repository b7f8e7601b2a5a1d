// The runner end to end: MZ images built from bytes, run by the dosrun
// binary, judged by their output, error stream and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "instruction_table.hpp"
#include "run_support.hpp"
#include "test_program.hpp"

using namespace mz;
namespace fs = std::filesystem;

namespace {


// Splits at runs of white space, so the results a program prints can be checked by position and
// the trailing space adds no empty word.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// ---------------------------------------------------------------- output, exit

struct OutputCase {
  // Both streams are compared in full, so an empty err means that the runner itself must print
  // nothing either.
  const char* name;
  Body body;
  std::string out, err;
  int status;
};

TEST(Runner, OutputAndExitCodes) {
  // The two endings with 0 load AL with 9 first, so a runner that took AL as the return code there
  // would be caught. With AX = 4CFFh the code is FFh, which is 255.
  const OutputCase cases[] = {
      {"09h string, return code 7", [](Asm& a) { a.print("Hello").exit(7); }, "Hello", "", 7},
      {"40h to handle 1 byte for byte",
       [](Asm& a) { a.mov(BX, 1).mov(CX, 5).mov(DX, "t").dos(0x40).exit(0).label("t").text("A\r\nB\n"); },
       "A\r\nB\n", "", 0},
      {"40h to handle 2 is standard error",
       [](Asm& a) { a.mov(BX, 2).mov(CX, 3).mov(DX, "t").dos(0x40).exit(0).label("t").text("E\r\n"); }, "",
       "E\r\n", 0},
      {"02h one character", [](Asm& a) { a.mov(DL, 'x').dos(0x02).exit(0); }, "x", "", 0},
      {"INT 20h ends with 0", [](Asm& a) { a.print("a").mov(AX, 0x4C09).intr(0x20); }, "a", "", 0},
      {"00h ends with 0", [](Asm& a) { a.print("b").mov(AX, 0x0009).intr(0x21); }, "b", "", 0},
      {"return code is AL alone", [](Asm& a) { a.mov(AX, 0x4CFF).intr(0x21); }, "", "", 255},
      {"teletype 0Eh", [](Asm& a) { a.mov(AL, 'T').mov(AH, 0x0E).intr(0x10).exit(0); }, "T", "", 0},
  };
  for (const OutputCase& c : cases) {
    // A new scratch directory for each case, so that no files carry over from one program to the
    // next.
    Scratch s;
    RunResult r = s.run(program(c.body));
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

// ---------------------------------------------------------------- input

struct InputCase {
  // The input is fed to the program's standard input; these programs must all end with 0.
  const char* name;
  Body body;
  std::string input, out;
};

TEST(Runner, StandardInput) {
  // Builds a program that reads a line with 0Ah into a buffer of the given room and then dumps the
  // buffer. The inner lambda captures room by value because it runs after echoLine has returned.
  auto echoLine = [](std::uint8_t room) {
    return [room](Asm& a) {
      a.mov(DX, "buf").dos(0x0A).mov(BX, 1).mov(CX, 8).mov(DX, "buf").dos(0x40).exit(0);
      // The first byte is the room, which counts the closing CR. The DOS call fills in the second
      // byte with the number of characters, without the CR, and the text follows: 8 bytes in all,
      // the same as the CX of the write.
      a.label("buf").raw({room}).text(std::string(7, '\0'));
    };
  };
  // With room 3 and "abcd", two characters and the CR fit, so the count is 2. That literal is
  // split after \x02 because the letters a and b would otherwise be read as more hex digits. The
  // 1Ah in the first case must pass through 3Fh as plain data. At the end of input 01h gives 1Ah,
  // printed as 1Bh after the increment, and 16h gives 2C1Ah, Ctrl+Z with its scan code in AH.
  const InputCase cases[] = {
      {"3Fh copies input byte for byte",
       [](Asm& a) {
         // "@end" lies just past the module, so the buffer takes no room in the image.
         a.mov(BX, 0).mov(CX, 64).mov(DX, "@end").dos(0x3F).failOnCarry();
         a.op({0x89, 0xC1}).mov(BX, 1).mov(DX, "@end").dos(0x40).exit(0);  // mov cx, ax
       },
       "ab\r\ncd\n\x1A", "ab\r\ncd\n\x1A"},
      {"01h returns the character, redirected input is not echoed",
       [](Asm& a) {
         for (int i = 0; i < 2; ++i) a.dos(0x01).op({0x88, 0xC2}).op({0xFE, 0xC2}).dos(0x02);  // dl = al + 1
         a.exit(0);
       },
       "ab", "bc"},
      {"01h at end of input reads ^Z",
       [](Asm& a) { a.dos(0x01).op({0x88, 0xC2}).op({0xFE, 0xC2}).dos(0x02).exit(0); }, "", "\x1B"},
      {"0Ah reads a line, echoes it with CR", echoLine(6), "hi\r\nrest",
       std::string("hi\r\x06\x02hi\r\0\0", 11)},
      {"0Ah keeps what fits and ends at LF", echoLine(3), "abcd\nx", std::string("ab\r\x03\x02" "ab\r\0\0\0", 11)},
      {"16h reads keys with scan codes",
       [](Asm& a) { a.mov(AH, 0).intr(0x16).printAx().mov(AH, 0).intr(0x16).printAx().exit(0); }, "q",
       "1071 2C1A "},
  };
  for (const InputCase& c : cases) {
    Scratch s;
    RunResult r = s.run(program(c.body), {}, c.input);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
  }
}

// ---------------------------------------------------------------- loading

TEST(Loader, AppliesRelocationsAndEntryPoint) {
  // Entry at CS = load+1, data at paragraph 4, reached once through an
  // immediate segment and once through a segment word in memory.
  Image img;
  // The module is 60h bytes: code from 10h, the string at 40h and the segment word at 50h. The
  // rest stays NOP.
  img.module.assign(0x60, 0x90);
  const std::vector<std::uint8_t> code = {
      0xB8, 0x04, 0x00,        // mov ax, 4        (relocated)
      0x8E, 0xD8,              // mov ds, ax
      0xBA, 0x00, 0x00,        // mov dx, 0
      0xB4, 0x09, 0xCD, 0x21,  // print
      0x8C, 0xC8,              // mov ax, cs
      0x8E, 0xD8,              // mov ds, ax
      0xA1, 0x40, 0x00,        // mov ax, [40h]    the word at module offset 50h
      0x8E, 0xD8,              // mov ds, ax
      0xBA, 0x00, 0x00, 0xB4, 0x09, 0xCD, 0x21,
      0xB8, 0x00, 0x4C, 0xCD, 0x21,
  };
  // Offset 10h is paragraph 1, which matches the entry at CS = 1, IP = 0 set below.
  std::copy(code.begin(), code.end(), img.module.begin() + 0x10);
  const std::string data = "Rel$";
  std::copy(data.begin(), data.end(), img.module.begin() + 0x40);
  // Holds paragraph 4 before relocation. The program reads it as CS:40h, and with CS one paragraph
  // above the load segment that is module offset 10h + 40h = 50h.
  img.module[0x50] = 0x04;
  img.module[0x51] = 0x00;
  // Pairs of offset and segment. 0001:0001 is module offset 11h, the immediate of the first mov
  // ax; 0000:0050 is the word in memory.
  img.relocs = {{0x0001, 0x0001}, {0x0050, 0x0000}};
  img.cs = 1;
  img.ip = 0;
  Scratch s;
  RunResult r = s.run(img);
  // Each "Rel" depends on one of the two relocations: without it DS would be the absolute
  // paragraph 4 and the string would not be found.
  EXPECT_EQ(r.out, "RelRel");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Loader, CommandTailAndEnvironment) {
  Image img = program([](Asm& a) {
    // Command tail from the PSP (ES at entry).
    a.op({0x06}).op({0x1F});                                  // push es; pop ds
    // The byte at 80h is the length of the tail, and clearing CH makes it a full count in CX.
    a.op({0x8A, 0x0E, 0x80, 0x00}).op({0xB5, 0x00});          // mov cl, [80h]; mov ch, 0
    a.mov(DX, 0x81).mov(BX, 1).dos(0x40);
    // The environment block, variables and the program's path after them.
    a.op({0xA1, 0x2C, 0x00}).op({0x8E, 0xD8});                // mov ax, [2Ch]; mov ds, ax
    // DS now points at the environment, so its first 64 bytes go out. The variables and the
    // program path searched for below have to lie within them.
    a.mov(DX, 0).mov(CX, 64).mov(BX, 1).dos(0x40).exit(0);
  });
  Scratch s;
  RunResult r = s.run(img, {}, "", {"one", "TWO"});
  // The tail starts with the space that separates it from the program name, which makes 8
  // characters.
  EXPECT_EQ(r.out.substr(0, 8), " one TWO");
  EXPECT_NE(r.out.find(std::string("COMSPEC=C:\\COMMAND.COM\0", 23)), std::string::npos);
  // The first NUL ends the last variable and the second ends the list; then come a word holding 1
  // and the full path of the program.
  EXPECT_NE(r.out.find(std::string("\0\0\x01\0C:\\PROG.EXE\0", 17)), std::string::npos);
}

// Three ways to fail: a text file, an image cut short and a file that was not created. All must
// give 127 and a message, without running anything.
TEST(Loader, RefusesWhatIsNotAnMzProgram) {
  Scratch s;
  s.write("TEXT.EXE", "this is not a program at all");
  Image truncated = program([](Asm& a) { a.exit(0); });
  std::vector<std::uint8_t> b = truncated.bytes();
  // The first 40 bytes of a good image, so the file begins like a program but ends before its
  // contents do.
  s.write("SHORT.EXE", std::string(b.begin(), b.begin() + 40));
  for (const char* exe : {"TEXT.EXE", "SHORT.EXE", "MISSING.EXE"}) {
    RunResult r = s.runFile(exe);
    EXPECT_EQ(r.status, 127) << exe;
    EXPECT_NE(r.err.find("cannot load"), std::string::npos) << exe << ": " << r.err;
  }
}

// ---------------------------------------------------------------- memory

TEST(Memory, AllocationFollowsDosRules) {
  // The program prints 17 words which are checked by position below, so a print added or removed
  // here shifts all the later indices. The values kept in BX, SI, DI and BP must survive the
  // printing helpers.
  Image img = program([](Asm& a) {
    a.op({0x8C, 0xC5});                                        // mov bp, es (the PSP)
    // No block can have FFFFh paragraphs, so the call fails with 8 and returns the largest free
    // size in BX.
    a.mov(BX, 0xFFFF).dos(0x48).printResult();                 // largest free block
    a.op({0x89, 0xDE}).op({0x89, 0xD8}).printAx();             // mov si, bx; mov ax, bx
    // The word at PSP:2 is the segment just past the program's block. One paragraph there goes to
    // the memory control block, so the free size up to A000h is A000h - top - 1, which is 9FFFh -
    // top.
    a.op({0x26, 0xA1, 0x02, 0x00}).mov(DX, 0x9FFF).op({0x29, 0xC2}).op({0x89, 0xD0}).printAx();  // 9FFFh - top
    // Asks for exactly the size reported, so the next request, even for one paragraph, has to fail
    // with a largest size of 0.
    a.op({0x89, 0xF3}).dos(0x48).printResult().op({0x89, 0xC7});  // take all of it; mov di, ax
    a.mov(BX, 1).dos(0x48).printResult().op({0x89, 0xD8}).printAx();  // nothing left
    a.op({0x8E, 0xC7}).dos(0x49).printResult();                // free it
    // Segment 50h was not handed out by 48h, so freeing it must give error 9.
    a.mov(AX, 0x0050).op({0x8E, 0xC0}).dos(0x49).printResult();  // not a block
    // BP still holds the PSP segment, and ES has to be set back to it because 4Ah resizes the
    // block that ES names.
    a.op({0x8E, 0xC5}).mov(BX, 0xFFFF).dos(0x4A).printResult();  // grow the program's block too far
    a.op({0x89, 0xD8}).printAx().mov(AX, 0xA000).op({0x29, 0xE8}).printAx();  // its limit: A000h - PSP
    a.dos(0x4A).printResult();                                 // BX is still the limit
    // The program's block now reaches A000h, so not even one paragraph is left.
    a.mov(BX, 1).dos(0x48).printResult();
    // Takes the old size as the word at PSP:2 minus the PSP segment. This needs that word to be
    // unchanged by the growth above.
    a.op({0x26, 0x8B, 0x1E, 0x02, 0x00}).op({0x29, 0xEB}).dos(0x4A).printResult();  // back to its size
    a.mov(BX, 0xFFFF).dos(0x48).printResult().op({0x89, 0xD8}).printAx();
    // A broken chain: the free block's MCB overwritten.
    a.op({0x26, 0xA1, 0x02, 0x00}).op({0x8E, 0xC0}).op({0x26, 0xC6, 0x06, 0x00, 0x00, 0x00});
    // The free block's control block, at the segment from PSP:2, has lost its signature byte, so
    // walking the chain must report error 7.
    a.mov(BX, 1).dos(0x48).printResult().exit(0);
  });
  Scratch s;
  RunResult r = s.run(img);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> w = words(r.out);
  // An assertion and not an expectation, because the checks below index w up to 16.
  ASSERT_EQ(w.size(), 17u) << r.out;
  EXPECT_EQ(w[0], "C0008");
  EXPECT_EQ(w[1], w[2]) << "the free block should reach A000h";
  // Only the success letter is checked here, since the segment after it depends on where the
  // program was loaded.
  EXPECT_EQ(w[3][0], 'N');
  EXPECT_EQ(w[4], "C0008");
  EXPECT_EQ(w[5], "0000");
  EXPECT_EQ(w[6][0], 'N');
  EXPECT_EQ(w[7], "C0009");
  EXPECT_EQ(w[8], "C0008");
  EXPECT_EQ(w[9], w[10]);
  EXPECT_EQ(w[11][0], 'N');
  EXPECT_EQ(w[12], "C0008");
  EXPECT_EQ(w[13][0], 'N');
  EXPECT_EQ(w[14], "C0008");
  // Shrinking the block must give back the same free size as at the start.
  EXPECT_EQ(w[15], w[1]);
  EXPECT_EQ(w[16], "C0007");
}

// Checks the fill in two places, just past the module and in a newly allocated block, with the
// default byte CCh and with zeros.
TEST(Memory, UninitialisedMemoryIsFilled) {
  Image img = program([](Asm& a) {
    // AH is cleared after the load so that the printed word shows the one byte in AL, as in 00CC.
    a.op({0xA0}).addr("@end").op({0xB4, 0x00}).printAx();  // first byte after the module
    a.mov(BX, 1).dos(0x48).failOnCarry().op({0x8E, 0xC0});  // a fresh block
    a.op({0x26, 0xA0, 0x00, 0x00}).op({0xB4, 0x00}).printAx().exit(0);
  });
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "00CC 00CC "},
      {{"--zero-fill"}, "0000 0000 "},
  };
  for (const auto& [options, out] : cases) {
    Scratch s;
    RunResult r = s.run(img, options);
    EXPECT_EQ(r.out, out);
  }
}

// ---------------------------------------------------------------- files

TEST(Files, WriteReadRenameDelete) {
  // Walks one file through its whole life and prints a result after most steps, so the expected
  // output reads as a trace of these calls. DX carries the name and BX the handle.
  Image img = program([](Asm& a) {
    auto name = [&](const char* label) { a.mov(DX, label); };
    name("new");
    // The handle is 5, the first one after the five standard handles 0 to 4.
    a.mov(CX, 0).dos(0x3C).printResult().op({0x89, 0xC3});      // create; mov bx, ax
    a.mov(CX, 4).mov(DX, "data").dos(0x40).printResult();       // write 4
    // Seeking 0 bytes from the end returns the position, so AX is the file size, 4.
    a.mov(AX, 0x4202).mov(CX, 0).mov(DX, 0).intr(0x21).printResult();  // seek to the end
    a.dos(0x3E).failOnCarry();
    name("NEWU");
    a.mov(AX, 0x3D00).intr(0x21).printResult().op({0x89, 0xC3});  // open it under another case
    a.mov(CX, 16).mov(DX, "@end").dos(0x3F).printResult();
    a.op({0x89, 0xC1}).mov(BX, 1).mov(DX, "@end").dos(0x40);      // the content on stdout
    name("nope");
    a.mov(AX, 0x3D00).intr(0x21).printResult();
    name("NEWU");
    // 56h takes the new name at ES:DI, so ES is made equal to DS. The name says "sub" while the
    // directory on disk is "Sub", so the lookup has to ignore case in directories too.
    a.mov(DI, "moved").op({0x1E}).op({0x07}).dos(0x56).printCarry();  // push ds; pop es; rename
    name("new");
    a.mov(AX, 0x3D00).intr(0x21).printResult();
    name("moved");
    a.dos(0x41).printCarry();
    // The second delete of the same name must fail with 2, file not found.
    a.dos(0x41).printResult();
    name("keep");
    // 4300h returns the attributes in CX; 20h is the archive bit.
    a.mov(AX, 0x4300).intr(0x21).op({0x89, 0xC8}).printAx();        // attributes
    // Left on disk: "xyz" cut to "x" by a write of nothing.
    name("out");
    a.mov(CX, 0).dos(0x3C).failOnCarry().op({0x89, 0xC3});
    a.mov(CX, 3).mov(DX, "xyz").dos(0x40).failOnCarry();
    // Moves to offset 1, so that the write of zero bytes that follows cuts the file there and
    // leaves "x".
    a.mov(AX, 0x4200).mov(CX, 0).mov(DX, 1).intr(0x21).failOnCarry();
    a.mov(CX, 0).dos(0x40).failOnCarry().dos(0x3E).exit(0);
    // The lengths given with the names count the closing NUL, which a plain literal would lose.
    a.label("new").text(std::string("new.txt\0", 8)).label("NEWU").text(std::string("NEW.TXT\0", 8));
    a.label("nope").text(std::string("nope.txt\0", 9)).label("moved").text(std::string("sub\\moved.txt\0", 14));
    a.label("keep").text(std::string("KEEP.TXT\0", 9)).label("out").text(std::string("Out.Txt\0", 8));
    a.label("data").text("data").label("xyz").text("xyz");
  });
  Scratch s;
  // Stored in lower case and asked for as KEEP.TXT, so the attribute query also depends on a
  // lookup without regard to case.
  s.write("keep.txt", "k");
  fs::create_directory(s.dir() / "root" / "Sub");
  RunResult r = s.run(img);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "N0005 N0004 N0004 N0005 N0004 dataC0002 N C0002 N C0002 0020 ");
  EXPECT_FALSE(fs::exists(s.dir() / "root" / "Sub" / "MOVED.TXT"));
  EXPECT_EQ(s.read("OUT.TXT"), "x");  // new files get DOS's upper-case names
}

// Tries one path per run and checks the error code, or handle 5 for a path that must open. 5 is
// access denied, 3 path not found and 0Fh invalid drive.
TEST(Files, PathsStayInsideTheRoot) {
  struct Case {
    const char* path;
    std::uint8_t function;  // 3Dh open or 3Ch create
    const char* result;
  };
  // "sub\..\..\x.txt" leaves the root only at its second "..", so the check has to follow the path
  // step by step. "longname.text" opens LONGNAME.TEX because DOS cuts names to 8 and 3 characters.
  // NUL and con.txt are devices, the latter even with an extension, and get a handle without a
  // file.
  const Case cases[] = {
      {"..\\x.txt", 0x3D, "C0005"},        {"sub\\..\\..\\x.txt", 0x3D, "C0005"},
      {"C:\\..\\x.txt", 0x3D, "C0005"},    {"..\\evil.txt", 0x3C, "C0005"},
      {"AUX", 0x3D, "C0005"},              {"sub\\LPT1.TXT", 0x3C, "C0005"},
      {"link.txt", 0x3D, "C0005"},         {"D:\\in.txt", 0x3D, "C000F"},
      {"x?.txt", 0x3D, "C0003"},           {"nodir\\in.txt", 0x3D, "C0003"},
      {"\\IN.TXT", 0x3D, "N0005"},         {"c:in.txt", 0x3D, "N0005"},
      {"C:/sub/inner.txt", 0x3D, "N0005"}, {"NUL", 0x3D, "N0005"},
      {"con.txt", 0x3C, "N0005"},          {"longname.text", 0x3D, "N0005"},
      // Links out of the root: dangling, and to a directory that exists or not.
      {"dangle.txt", 0x3C, "C0005"},       {"out\\x.txt", 0x3D, "C0005"},
      {"gone\\x.txt", 0x3D, "C0005"},
  };
  for (const Case& c : cases) {
    Scratch s;
    s.write("in.txt", "i");
    // The target for "longname.text" after the cut to 8.3.
    s.write("LONGNAME.TEX", "l");
    fs::create_directory(s.dir() / "root" / "sub");
    s.write("sub/Inner.txt", "n");
    { std::ofstream(s.dir() / "x.txt") << "outside"; }
    // x.txt really exists one level above the root, so a refusal cannot come from a missing file.
    fs::create_symlink(s.dir() / "x.txt", s.dir() / "root" / "link.txt");
    // Creating a file through this dangling link would make EVIL.TXT outside the root, which is
    // checked for after the run.
    fs::create_symlink(s.dir() / "EVIL.TXT", s.dir() / "root" / "dangle.txt");
    fs::create_symlink(s.dir(), s.dir() / "root" / "out");
    fs::create_symlink(s.dir() / "nowhere", s.dir() / "root" / "gone");
    std::string path = c.path;
    RunResult r = s.run(program([&](Asm& a) {
      // The function goes in AH with AL = 0, for example 3D00h, which opens for reading. CX = 0
      // gives 3Ch plain attributes, and 3Dh needs no value there.
      a.mov(DX, "p").mov(CX, 0).mov(AX, std::uint16_t(c.function << 8)).intr(0x21).printResult().exit(0);
      a.label("p").text(path).raw({0});
    }));
    EXPECT_EQ(r.out, std::string(c.result) + " ") << c.path;
    // Covers both the dangling link and "..\evil.txt", whose name would be created in upper case.
    EXPECT_FALSE(fs::exists(s.dir() / "EVIL.TXT")) << c.path;
  }
}

// ---------------------------------------------------------------- faults

struct FaultCase {
  // An empty errHas means that the error stream must be empty. status_word is the first line of
  // the status file, and an empty at leaves the offset unchecked.
  const char* name;
  Body body;
  std::vector<std::string> options;
  int status;
  std::string errHas, status_word, out;
  std::string at = "";  // offset of the faulting instruction in the code segment
};

// Checks the exit status, both streams and the status file together, because the status alone
// cannot tell the causes apart: 125 covers several, and a divide error ends with 0 like a normal
// run.
TEST(Faults, EachEndsTheRunWithItsOwnStatus) {
  // The time limit case sets the instruction budget to 0, which must not stop the loop, so that
  // the clock is what ends it. In the divide case exit(9) follows the fault, so a status of 9
  // would mean that the program ran on. The invalid opcode stands after 2 + 12 bytes, at 000Eh.
  const FaultCase cases[] = {
      // Offsets: 2 bytes of dsFromCs, then "mov ah" 2, print 12 (mov dx,
      // mov ah, int, jmp, "x$").
      {"unsupported DOS function", [](Asm& a) { a.dos(0xEE); }, {}, 125,
       "unsupported DOS function 21h AH=EEh (AX=EE00)", "unsupported", "", "0004"},
      {"unsupported interrupt", [](Asm& a) { a.intr(0x60); }, {}, 125, "unsupported interrupt 60h",
       "unsupported", "", "0002"},
      {"port I/O", [](Asm& a) { a.op({0xE4, 0x60}); }, {}, 125, "unsupported port input", "unsupported", ""},
      {"invalid opcode", [](Asm& a) { a.print("x").op({0x0F, 0x0B}); }, {}, 125, "invalid opcode 0F 0B",
       "invalid-opcode", "x", "000E"},
      {"halt", [](Asm& a) { a.op({0xF4}); }, {}, 125, "HLT", "unsupported", "", "0002"},
      {"instruction budget", [](Asm& a) { a.label("l").jmp("l"); }, {"--max-instructions", "10000"}, 126,
       "instruction budget of 10000 exceeded", "budget", "", "0002"},
      {"time limit", [](Asm& a) { a.label("l").jmp("l"); }, {"--max-instructions", "0", "--max-seconds", "1"}, 126,
       "time limit of 1 s exceeded", "time-limit", "", "0002"},
      {"divide error", [](Asm& a) { a.print("before").op({0x31, 0xDB}).mov(AX, 5).op({0xF7, 0xF3}).exit(9); }, {},
       0, "Divide overflow\r\n", "divide-overflow", "before"},
      {"normal exit", [](Asm& a) { a.exit(7); }, {}, 7, "", "exit 7", ""},
  };
  for (const FaultCase& c : cases) {
    Scratch s;
    std::vector<std::string> options = c.options;
    options.push_back("--status-file");
    options.push_back((s.dir() / "status").string());
    RunResult r = s.run(program(c.body), options);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    // Searching for an empty string would succeed on any text, so this case needs a comparison.
    if (c.errHas.empty()) {
      EXPECT_EQ(r.err, "") << c.name;
    } else {
      EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.name << ": " << r.err;
    }
    if (!c.at.empty()) {
      // The colon ties the offset to the segment:offset address in the message, so the same digits
      // elsewhere do not match.
      EXPECT_NE(r.err.find(":" + c.at), std::string::npos) << c.name << ": " << r.err;
    }
    // A fault is reported in exactly one line; the DOS divide message counts as one too, through
    // its LF.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.errHas.empty() ? 0 : 1) << c.name;
    std::ifstream f(s.dir() / "status");
    std::string word;
    std::getline(f, word);
    EXPECT_EQ(word, c.status_word) << c.name;
  }
  // The DOS message alone, nothing of the runner's.
  Scratch s;
  // The loop above only searches the error stream, while this run compares it in full.
  RunResult r = s.run(program([](Asm& a) { a.op({0x31, 0xDB}).op({0xF7, 0xF3}); }));
  EXPECT_EQ(r.err, "Divide overflow\r\n");
}

TEST(Interrupts, ProgramHandlersAndChaining) {
  Image img = program([](Asm& a) {
    // 25h takes the handler at DS:DX, which works for a label because DS equals CS.
    a.mov(AX, 0x2560).mov(DX, "h60").intr(0x21);             // own INT 60h
    a.intr(0x60).print("R");
    // 35h returns the vector in ES:BX, and the offset must be the one just set.
    a.mov(AX, 0x3560).intr(0x21).op({0x81, 0xFB}).addr("h60").jnz("@fail");  // cmp bx, h60
    a.mov(AX, 0x3521).intr(0x21);                             // chain INT 21h
    // Stores the old vector as offset and then segment, the layout that the far jump in h21 reads.
    // This has to be done before h21 is installed, since the next INT 21h after that already goes
    // through it.
    a.op({0x89, 0x1E}).addr("old").op({0x8C, 0x06}).addr("old", 2);
    a.mov(AX, 0x2521).mov(DX, "h21").intr(0x21);
    a.mov(DX, "missing").mov(AX, 0x3D00).intr(0x21).printResult();  // carry through the chain
    // This call still counts, because h21 is in place; the divide that follows then enters h0.
    a.mov(AX, 0x2500).mov(DX, "h0").intr(0x21);              // own divide handler
    a.op({0x31, 0xDB}).op({0xF7, 0xF3});
    a.exit(9);
    a.label("h60").print("H").op({0xCF});                     // iret
    // Handlers reach their data through CS, which is their own segment whatever DS the caller has.
    a.label("h21").op({0x2E, 0xFE, 0x06}).addr("count");       // inc byte [cs:count]
    // A jump and not a call: the interrupt frame stays on top of the stack, so the old handler
    // returns straight to the program and its carry flag arrives unchanged.
    a.op({0x2E, 0xFF, 0x2E}).addr("old");                     // jmp far [cs:old]
    // AL is loaded before the exit call, which passes through h21 as well, so that last increment
    // is not in the return code.
    a.label("h0").op({0x2E, 0xA0}).addr("count").op({0xB4, 0x4C}).intr(0x21);  // exit with the count
    a.label("old").raw({0, 0, 0, 0}).label("count").raw({0});
    a.label("missing").text(std::string("missing.txt\0", 12));
  });
  Scratch s;
  RunResult r = s.run(img);
  EXPECT_EQ(r.out, "HRC0002 ");
  EXPECT_EQ(r.err, "");
  // The calls after the chain went in: open, six characters of the result,
  // setting vector 0.
  EXPECT_EQ(r.status, 8);
}

// ---------------------------------------------------------------- counting

TEST(Counting, CountsEveryInstructionExecuted) {
  // Built without program(), so there are no set-up instructions to add to the expected count.
  Asm loop;
  loop.mov(CX, 1000).label("l").op({0x49}).jnz("l").exit(0);  // dec cx
  // One mov, 1000 rounds of dec and jnz, and the two instructions of exit: 2003.
  const std::uint64_t loopCount = 1 + 1000 * 2 + 2;

  Asm mixed;  // each instruction once, through all the decoder's forms
  for (const auto& list : {table::prologue(), table::instructions()})
    for (const auto& insn : list) {
      // The bytes are appended directly, so the instruction counter has to be raised by hand. It
      // is read only after exit(0), which adds its own instructions.
      mixed.code.insert(mixed.code.end(), insn.begin(), insn.end());
      ++mixed.instructions;
    }
  mixed.exit(0);
  const std::uint64_t mixedCount = mixed.instructions;
  Image mixedImg = image(mixed);
  // In paragraphs, so this asks for at least 4096 bytes past the module.
  mixedImg.minAlloc = 0x100;

  // A routine of one size whose instructions change: mov ax, 1234h; ret
  // (two), then inc ax three times; ret (four).
  Asm rewritten;
  rewritten.call("r");
  // Overwrites B8 34 12 with three bytes of 40h and leaves the ret at r + 3, so the routine keeps
  // its address and its 4 bytes of length while its instruction count goes from 2 to 4.
  for (std::uint16_t i = 0; i < 3; ++i) rewritten.op({0x2E, 0xC6, 0x06}).addr("r", i).raw({0x40});  // mov byte [cs:r+i], 40h
  rewritten.call("r").exit(0).label("r").raw({0xB8, 0x34, 0x12, 0xC3});
  // First call, mov and ret, three writes, second call, three incs and ret, then exit: 13. A count
  // remembered from the first pass would come out too low.
  const std::uint64_t rewrittenCount = 1 + 2 + 3 + 1 + 4 + 2;

  const std::pair<Image, std::uint64_t> cases[] = {
      {image(loop), loopCount}, {mixedImg, mixedCount}, {image(rewritten), rewrittenCount}};
  for (const auto& [img, count] : cases) {
    Scratch s;
    RunResult r = s.run(img, {"--count"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Compared in full, so the count must be the only thing on the error stream.
    EXPECT_EQ(r.err, "instructions: " + std::to_string(count) + "\n");
  }
}

// ---------------------------------------------------------------- screen

TEST(Screen, KeepsTheTextScreen) {
  // Puts text on the screen in two ways, straight into video memory and through INT 10h, and can
  // clear it again at the end.
  auto body = [](bool clear) {
    return [clear](Asm& a) {
      // The word 1F41h is the character 41h with attribute 1Fh in the byte after it.
      a.mov(AX, 0xB800).op({0x8E, 0xC0}).op({0x26, 0xC7, 0x06, 0x00, 0x00, 0x41, 0x1F});  // 'A' at 0,0
      a.mov(DX, 0x0203).mov(BX, 0).mov(AH, 0x02).intr(0x10);                           // row 2, col 3
      a.mov(AX, 0x0E48).intr(0x10).mov(AX, 0x0E69).intr(0x10);                         // "Hi"
      // A scroll by 0 lines blanks the window, here from 0,0 to row 18h, column 4Fh, which is the
      // whole 25 by 80 screen.
      if (clear) a.mov(AX, 0x0600).mov(BX, 0x0700).mov(CX, 0).mov(DX, 0x184F).intr(0x10);
      a.exit(0);
    };
  };
  // Three rows with the text and 22 empty ones make 25 lines, with the blanks at the end of each
  // row left out.
  std::string shown = "A\n\n   Hi\n" + std::string(22, '\n');
  // The leading "Hi" is the teletype output, which goes to standard output while the program runs
  // and even if the screen is cleared later. The picture comes after it, and only with --screen.
  const std::tuple<bool, std::vector<std::string>, std::string> cases[] = {
      {false, {"--screen"}, "Hi" + shown},
      {true, {"--screen"}, "Hi" + std::string(25, '\n')},
      {false, {}, "Hi"},
  };
  for (const auto& [clear, options, out] : cases) {
    Scratch s;
    RunResult r = s.run(program(body(clear)), options);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

// ---------------------------------------------------------------- services

TEST(Services, SmallQueries) {
  // Version 5.0 comes back as AL = 5, AH = 0. 19h changes AL alone, so AH still holds 19h next to
  // drive 2, which is C.
  const std::pair<Body, std::string> cases[] = {
      {[](Asm& a) { a.dos(0x30).printAx(); }, "0005 "},
      {[](Asm& a) { a.dos(0x19).printAx(); }, "1902 "},
      {[](Asm& a) { a.mov(AX, 0x714E).intr(0x21).printResult(); }, "C7100 "},  // long names: unsupported
      {[](Asm& a) {
         // 47h with DL = 0 asks for the current drive and writes the directory to DS:SI without a
         // leading backslash.
         a.mov(DX, "sub").dos(0x3B).printCarry().mov(SI, "@end").mov(DL, 0).dos(0x47).printResult();
         // The 8 bytes are the length of SUB\DEEP, which is reported in upper case although the
         // directory on disk is "deep". The jump skips the names below, since the exit is appended
         // after the body.
         a.mov(DX, "@end").mov(CX, 8).mov(BX, 1).dos(0x40).mov(DX, "up").dos(0x3B).printResult().jmp("done");
         a.label("sub").text(std::string("sub\\deep\0", 9)).label("up").text(std::string("..\0", 3));
         a.label("done");
       },
       "N N0100 SUB\\DEEPC0005 "},
      {[](Asm& a) {
         // ES still holds the PSP segment from entry, and 62h must return the same value in BX.
         a.op({0x8C, 0xC5}).dos(0x62).op({0x39, 0xDD}).jnz("@fail");  // mov bp, es; cmp bp, bx
         a.print("psp");
       },
       "psp"},
  };
  for (const auto& [body, out] : cases) {
    Scratch s;
    fs::create_directories(s.dir() / "root" / "SUB" / "deep");
    // Adds the exit after the body, so a body has to run on to its end and not into its own data.
    RunResult r = s.run(program([&](Asm& a) {
      body(a);
      a.exit(0);
    }));
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

}  // namespace
