// The runner against hostile programs: services handed addresses at the end
// of a segment, a damaged memory chain, instructions the emulator cannot
// run safely, code that rewrites itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "run_support.hpp"
#include "test_program.hpp"
#include "sandbox.hpp"

using namespace mz;
namespace fs = std::filesystem;

namespace {


// ---------------------------------------------------------------- guest memory

struct WrapCase {
  const char* name;
  Body body;
  std::string input, out;
};

// DS = 9000h: free memory, whose 64 KB end at A000h.
void highData(Asm& a) { a.mov(AX, 0x9000).op({0x8E, 0xD8}); }

TEST(GuestMemory, ServiceBuffersWrapInsideTheirSegment) {
  const WrapCase cases[] = {
      {"0Ah line at FFFF:FFFF: count at FFFF:0000, text after it",
       [](Asm& a) {
         a.mov(AX, 0xFFFF).op({0x8E, 0xD8}).op({0xC6, 0x06, 0xFF, 0xFF, 0xFF});  // room FFh
         a.mov(DX, 0xFFFF).dos(0x0A);
         a.op({0xA0, 0x00, 0x00}).mov(AH, 0).printAx();        // count
         a.op({0xA1, 0x01, 0x00}).printAx();                   // first two characters
         a.op({0xA0, 0x25, 0x00}).mov(AH, 0).printAx();        // the CR after 36 of them
       },
       "abcdefghijklmnopqrstuvwxyz0123456789\r", "abcdefghijklmnopqrstuvwxyz0123456789\r0024 6261 000D "},
      {"3Fh read across the end of the segment",
       [](Asm& a) {
         highData(a);
         a.mov(BX, 0).mov(CX, 16).mov(DX, 0xFFF8).dos(0x3F).printResult();
         a.op({0xA1, 0xF8, 0xFF}).printAx().op({0xA1, 0x00, 0x00}).printAx();
       },
       "0123456789ABCDEF", "N0010 3130 3938 "},
      {"40h write across the end of the segment",
       [](Asm& a) {
         highData(a);
         a.op({0xC7, 0x06, 0xFE, 0xFF, 'a', 'b'}).op({0xC7, 0x06, 0x00, 0x00, 'c', 'd'});
         a.mov(BX, 1).mov(CX, 4).mov(DX, 0xFFFE).dos(0x40).printResult();
       },
       "", "abcdN0004 "},
      {"47h directory name across the end of the segment",
       [](Asm& a) {
         a.mov(DX, "dir").dos(0x3B).failOnCarry();
         highData(a);
         a.mov(SI, 0xFFF0).mov(DL, 0).dos(0x47).printResult();
         a.op({0xA1, 0x00, 0x00}).printAx().op({0xA1, 0x06, 0x00}).printAx();  // "P\", then the zero fill
         a.exit(0);
         a.label("dir").text(std::string("ABCDEFGH\\IJKLMNOP\\QRST\0", 23));
       },
       "", "N0100 5C50 0000 "},
  };
  for (const WrapCase& c : cases) {
    Scratch s;
    std::filesystem::create_directories(s.dir() / "root" / "ABCDEFGH" / "IJKLMNOP" / "QRST");
    RunResult r = s.run(program([&](Asm& a) {
      c.body(a);
      a.exit(0);
    }), {}, c.input);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
  }
}

struct ChainCase {
  const char* name;
  std::uint8_t signature;  // of the free block after the program's, now FFFFh paragraphs
  std::uint8_t function;   // 48h allocate or 4Ah resize the program's block
};

TEST(GuestMemory, DamagedChainGivesErrorSeven) {
  const ChainCase cases[] = {
      {"last block beyond the memory, allocate", 'Z', 0x48},
      {"middle block beyond the memory, allocate", 'M', 0x48},
      {"middle block beyond the memory, resize", 'M', 0x4A},
      {"last block beyond the memory, resize", 'Z', 0x4A},
  };
  for (const ChainCase& c : cases) {
    Scratch s;
    RunResult r = s.run(program([&](Asm& a) {
      // DS = the block after the program's: PSP - 1 + 1 + size.
      a.op({0x8C, 0xC0}).op({0x48}).op({0x8E, 0xD8}).op({0x03, 0x06, 0x03, 0x00}).op({0x40}).op({0x8E, 0xD8});
      a.op({0xC6, 0x06, 0x00, 0x00, c.signature}).op({0xC7, 0x06, 0x03, 0x00, 0xFF, 0xFF});
      a.mov(BX, 0xF000).dos(c.function).printResult();
      a.mov(BX, 1).dos(0x48).printResult().exit(0);
    }));
    EXPECT_EQ(r.out, "C0007 C0007 ") << c.name;
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
  }
}

// ---------------------------------------------------------------- the sandbox

TEST(Sandbox, OpensNothingButFilesInsideTheRoot) {
  struct Case {
    const char* path;
    int flags;
    int error;         // DOS error, 0 for success
    int noLinksError;  // when no link may be followed at all
  };
  const Case cases[] = {
      {"dangle.txt", O_RDWR | O_CREAT | O_TRUNC, 5, 5},  // a dangling link out of the root
      {"rel.txt", O_RDONLY, 5, 5},                       // ../outside/secret.txt
      {"out\\secret.txt", O_RDONLY, 5, 5},              // a linked directory out of the root,
      {"gone\\secret.txt", O_RDONLY, 5, 5},             // the same whether its target exists
      {"out\\x.txt", O_RDWR | O_CREAT | O_TRUNC, 5, 5},
      {"gone\\x.txt", O_RDWR | O_CREAT | O_TRUNC, 5, 5},
      {"inner.txt", O_RDONLY, 0, 5},                     // a link that stays inside
      {"in.txt", O_RDONLY, 0, 0},
      {"fifo.txt", O_RDONLY, 5, 5},                      // whose open would wait for a writer
  };
  std::vector<dosrun::Containment> modes = {dosrun::Containment::NoLinks};
  if (dosrun::hostContainment() == dosrun::Containment::Beneath) modes.push_back(dosrun::Containment::Beneath);
  for (dosrun::Containment how : modes) {
    for (const Case& c : cases) {
      Scratch s;
      fs::path root = s.dir() / "root", outside = s.dir() / "outside";
      fs::create_directory(outside);
      s.write("in.txt", "i");
      { std::ofstream(outside / "secret.txt") << "secret"; }
      fs::create_symlink(outside / "new.txt", root / "dangle.txt");
      fs::create_symlink("../outside/secret.txt", root / "rel.txt");
      fs::create_symlink(outside, root / "out");
      fs::create_symlink(s.dir() / "nowhere", root / "gone");
      fs::create_symlink("in.txt", root / "inner.txt");
      ASSERT_EQ(mkfifo((root / "fifo.txt").c_str(), 0644), 0);
      dosrun::Sandbox box(root, 0, how);
      dosrun::HostTarget t;
      int fd = -1;
      int e = box.resolve(c.path, t);
      if (!e) e = box.open(t, c.flags, false, fd);
      if (fd >= 0) close(fd);
      bool beneath = how == dosrun::Containment::Beneath;
      EXPECT_EQ(e, beneath ? c.error : c.noLinksError) << c.path << (beneath ? " beneath" : " no links");
      EXPECT_FALSE(fs::exists(outside / "new.txt")) << c.path;
      EXPECT_FALSE(fs::exists(outside / "x.txt")) << c.path;
      EXPECT_FALSE(fs::exists(outside / "X.TXT")) << c.path;
    }
  }
}

TEST(Sandbox, RootAndCurrentDirectoryStay) {
  Image img = program([](Asm& a) {
    for (const char* dir : {"root", "dot"}) a.mov(DX, dir).dos(0x3A).printResult();
    a.mov(DX, "sub").dos(0x3B).failOnCarry();
    for (const char* dir : {"cur", "dot", "root"}) a.mov(DX, dir).dos(0x3A).printResult();
    a.mov(DX, "root").dos(0x3B).failOnCarry().mov(DX, "sub").dos(0x3A).printCarry().exit(0);
    a.label("root").text(std::string("\\\0", 2)).label("dot").text(std::string(".\0", 2));
    a.label("sub").text(std::string("sub\0", 4)).label("cur").text(std::string("\\SUB\0", 5));
  });
  Scratch s;
  fs::create_directory(s.dir() / "root" / "SUB");
  RunResult r = s.run(img);
  EXPECT_EQ(r.out, "C0010 C0010 C0010 C0010 C0010 N ");
  EXPECT_TRUE(fs::exists(s.dir() / "root"));
}

TEST(Sandbox, DiskUseAndPathLengthAreBounded) {
  // With 1 MB: 15 full writes of FFFFh bytes and a partial one, then the
  // disk is full, also for a write after a seek to 4 GB and for a new
  // directory; deleting the file gives the room back.
  Image disk = program([](Asm& a) {
    a.mov(DX, "f").mov(CX, 0).dos(0x3C).failOnCarry().op({0x89, 0xC3});  // mov bx, ax
    a.mov(SI, 17).label("l").mov(CX, 0xFFFF).mov(DX, 0).dos(0x40).printResult().op({0x4E}).jnz("l");  // dec si
    a.mov(AX, 0x4200).mov(CX, 0xFFFF).mov(DX, 0).intr(0x21).failOnCarry();
    a.mov(CX, 1).mov(DX, 0).dos(0x40).printResult();
    a.mov(DX, "d").dos(0x39).printResult();
    a.dos(0x3E).mov(DX, "f").dos(0x41).failOnCarry();
    a.mov(DX, "d").dos(0x39).printCarry().exit(0);
    a.label("f").text(std::string("BIG\0", 4)).label("d").text(std::string("DIR\0", 4));
  });
  std::string full;
  for (int i = 0; i < 15; ++i) full += "NFFFF ";
  full += "NF00F N0000 N0000 C0005 N ";
  // Directories nest while their path fits in 63 characters.
  Image deep = program([](Asm& a) {
    a.mov(SI, 8).label("l").mov(DX, "d").dos(0x39).printCarry().mov(DX, "d").dos(0x3B).op({0x4E}).jnz("l");
    a.exit(0);
    a.label("d").text(std::string("ABCDEFGH\0", 9));
  });
  // A write of nothing past the end makes the file that long: to 4 GB it
  // does not fit, and the file stays empty; to 960 KB it does.
  Image extend = program([](Asm& a) {
    a.mov(DX, "f").mov(CX, 0).dos(0x3C).failOnCarry().op({0x89, 0xC3});  // mov bx, ax
    for (std::uint16_t high : {0xFFFF, 0x000F}) {
      a.mov(AX, 0x4200).mov(CX, high).mov(DX, 0).intr(0x21).failOnCarry();
      a.mov(CX, 0).dos(0x40).printResult();
      a.mov(AX, 0x4202).mov(CX, 0).mov(DX, 0).intr(0x21).op({0x52}).printResult().op({0x58}).printAx();  // push dx; pop ax
    }
    a.exit(0);
    a.label("f").text(std::string("EXT\0", 4));
  });
  const std::tuple<const char*, Image, std::string> cases[] = {
      {"disk", disk, full},
      {"extend", extend, "N0000 N0000 0000 N0000 N0000 000F "},
      {"depth", deep, "N N N N N N N C "},
  };
  for (const auto& [name, img, out] : cases) {
    Scratch s;
    RunResult r = s.run(img, {"--max-disk", "1"});
    EXPECT_EQ(r.out, out) << name;
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  }
}

// ---------------------------------------------------------------- the loader

TEST(Loader, ReadsOnlyWhatTheHeaderSaysFromARegularFile) {
  Scratch s;
  ASSERT_EQ(mkfifo((s.dir() / "root" / "FIFO.EXE").c_str(), 0644), 0);
  fs::create_directory(s.dir() / "root" / "DIR.EXE");
  for (const char* exe : {"FIFO.EXE", "DIR.EXE", "/dev/zero"}) {
    RunResult r = s.runFile(exe);
    EXPECT_EQ(r.status, 127) << exe;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << exe << ": " << r.err;
  }
  // A small program at the start of a 1 GB file (sparse, so cheap to make).
  std::vector<std::uint8_t> b = program([](Asm& a) { a.print("small").exit(0); }).bytes();
  s.write("BIG.EXE", std::string(b.begin(), b.end()));
  s.write("SMALL.EXE", std::string(b.begin(), b.end()));
  ASSERT_EQ(truncate((s.dir() / "root" / "BIG.EXE").c_str(), off_t(1) << 30), 0);
  RunResult small = s.runFile("SMALL.EXE"), big = s.runFile("BIG.EXE");
  EXPECT_EQ(big.out, "small");
  EXPECT_EQ(big.status, 0) << big.err;
  EXPECT_LT(big.maxRssKb, small.maxRssKb + 64 * 1024);
}

// ---------------------------------------------------------------- the emulator

// mov eax, 3; jmp near to the next instruction (which ends the block, as
// a debug-register move does); ret.
void routine(Asm& a) { a.label("r").op({0x66, 0xB8, 0x03, 0x00, 0x00, 0x00}).op({0xE9, 0x00, 0x00}).op({0xC3}); }

TEST(Emulator, DebugRegisterMovesAreUnsupported) {
  const std::pair<const char*, Body> cases[] = {
      {"mov dr7, eax with a breakpoint armed",
       [](Asm& a) {
         a.op({0x66, 0xB8, 0x00, 0x01, 0x00, 0x00}).op({0x0F, 0x23, 0xC0});  // mov eax, 100h; mov dr0, eax
         a.op({0x66, 0xB8, 0x03, 0x00, 0x00, 0x00}).op({0x0F, 0x23, 0xF8});  // mov eax, 3; mov dr7, eax
       }},
      {"mov eax, dr6", [](Asm& a) { a.op({0x0F, 0x21, 0xF0}); }},
      // Written over a jump of a routine that already ran, when the runner
      // has already found its bytes safe; the block keeps its size.
      {"mov dr7, eax stored by the program into code that ran",
       [](Asm& a) {
         a.call("r").call("r");
         const std::uint8_t move[] = {0x0F, 0x23, 0xF8};
         for (std::uint8_t i = 0; i < 3; ++i) a.op({0x2E, 0xC6, 0x06}).addr("r", 6 + i).raw({move[i]});
         a.call("r").jmp("over");
         routine(a);
         a.label("over");
       }},
      {"mov dr7, eax read by DOS into code that ran",
       [](Asm& a) {
         a.call("r").call("r");
         a.mov(DX, "f").mov(AX, 0x3D00).intr(0x21).op({0x89, 0xC3}).mov(CX, 3).mov(DX, "r", 6).dos(0x3F);
         a.call("r").jmp("over");
         routine(a);
         a.label("f").text(std::string("DR7\0", 4)).label("over");
       }},
  };
  for (const auto& [name, body] : cases) {
    Scratch s;
    s.write("DR7", "\x0F\x23\xF8");
    RunResult r = s.run(program([&](Asm& a) {
      a.print("x");
      body(a);
      a.print("after").exit(0);
    }));
    EXPECT_EQ(r.status, 125) << name << ": " << r.err;
    EXPECT_EQ(r.out, "x") << name;
    EXPECT_NE(r.err.find("unsupported instruction 0F 2"), std::string::npos) << name << ": " << r.err;
  }
}

TEST(Emulator, CodeTheEmulatorCannotTranslateIsUnsupported) {
  // Far CALL and JMP through a register operand: invalid, and fatal to
  // Unicorn's translator (found by the runner's fuzzer).
  for (std::uint8_t modrm : {0xDB, 0xEB}) {
    Scratch s;
    RunResult r = s.run(program([&](Asm& a) { a.print("x").op({0xFF, modrm}).exit(0); }));
    EXPECT_EQ(r.status, 125) << r.err;
    EXPECT_EQ(r.out, "x");
    EXPECT_NE(r.err.find("dosrun: unsupported instruction in the block at"), std::string::npos) << r.err;
  }
}

TEST(Emulator, SelfModifyingCodeRunsInBoundedMemory) {
  // Each turn rewrites the immediate of the instruction that follows.
  Image direct = program([](Asm& a) {
    a.label("l").op({0x2E, 0xA2}).addr("l", 5).op({0xB0, 0x00}).op({0xFE, 0xC0}).jmp("l");
  });
  // Each turn reads a byte over the immediate through DOS.
  Image throughDos = program([](Asm& a) {
    a.mov(DX, "f").mov(AX, 0x3D00).intr(0x21).failOnCarry().op({0x89, 0xC3});  // mov bx, ax
    a.label("l").mov(AX, 0x4200).mov(CX, 0).mov(DX, 0).intr(0x21);
    a.mov(CX, 1).mov(DX, "l", 1).dos(0x3F).jmp("l");
    a.label("f").text(std::string("F\0", 2));
  });
  // Each turn calls the program's own INT 21h handler, which rewrites it.
  Image throughHandler = program([](Asm& a) {
    a.mov(AX, 0x2521).mov(DX, "h").intr(0x21);
    a.label("l").intr(0x21).op({0xB0, 0x00}).jmp("l");
    a.label("h").op({0x2E, 0xFE, 0x06}).addr("l", 3).op({0xCF});  // inc byte [cs:l+3]; iret
  });
  Image plain = program([](Asm& a) { a.label("l").op({0x2E, 0xA0}).addr("l", 5).op({0xB0, 0x00}).op({0xFE, 0xC0}).jmp("l"); });
  // Under AddressSanitizer the memory of each emulator instance closed
  // waits in a quarantine of 256 MB: the bound here is the runner's own.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string saved = asan ? asan : "";
  setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
  Scratch s;
  s.write("F", std::string(1, 0));
  RunResult base = s.run(plain, {"--max-instructions", "2000000"});
  EXPECT_EQ(base.status, 126) << base.err;
  for (const Image& img : {direct, throughDos, throughHandler}) {
    RunResult r = s.run(img, {"--max-instructions", "2000000"});
    EXPECT_EQ(r.status, 126) << r.err;
    // Unbounded, the cache grows by about 120 bytes an instruction: 240 MB.
    EXPECT_LT(r.maxRssKb, base.maxRssKb + 100 * 1024);
  }
  if (asan) setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
}

TEST(Emulator, StoresIntoDataThatBecomesCodeTakeEffect) {
  // The stores that write a routine into free memory at 5000:0000 run
  // before any code is there; then the routine runs, is changed by a store
  // from the program's own code, and changes itself through a second
  // routine in its page.  Each change must reach the next call.
  Image img = program([](Asm& a) {
    a.mov(AX, 0x5000).op({0x8E, 0xC0});  // mov es, ax
    const std::uint8_t routine[] = {0xB2, 'A', 0xB4, 0x02, 0xCD, 0x21, 0xCB};  // mov dl, 'A'; mov ah, 2; int 21h; retf
    for (unsigned round = 0; round < 3; ++round)  // many stores into the page while it holds no code
      for (unsigned i = 0; i < sizeof routine; ++i) a.op({0x26, 0xC6, 0x06, std::uint8_t(i), 0x00, routine[i]});
    const std::uint8_t bump[] = {0x2E, 0xFE, 0x06, 0x01, 0x00, 0xCB};  // inc byte [cs:0001h]; retf
    for (unsigned i = 0; i < sizeof bump; ++i) a.op({0x26, 0xC6, 0x06, std::uint8_t(0x10 + i), 0x00, bump[i]});
    a.op({0x9A, 0x00, 0x00, 0x00, 0x50});        // call 5000:0000, prints A
    a.op({0x26, 0xC6, 0x06, 0x01, 0x00, 'B'});   // mov byte [es:0001h], 'B'
    a.op({0x9A, 0x00, 0x00, 0x00, 0x50});        // prints B
    a.op({0x9A, 0x10, 0x00, 0x00, 0x50});        // the routine's page changes it
    a.op({0x9A, 0x00, 0x00, 0x00, 0x50});        // prints C
    a.exit(0);
  });
  Scratch s;
  RunResult r = s.run(img);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ABC");
}

TEST(Emulator, CodeReadThroughDosTakesEffect) {
  // Prints the immediate of "mov dl", reads a new one over it with 3Fh, as
  // an overlay loader does, and runs the same code again.
  Image img = program([](Asm& a) {
    a.mov(DX, "f").mov(AX, 0x3D00).intr(0x21).failOnCarry().op({0x89, 0xC3}).mov(SI, 0).jmp("again");
    a.label("again").op({0xB2}).label("imm").raw({'A'}).dos(0x02);
    a.op({0x46}).op({0x83, 0xFE, 0x02}).jz("done");  // inc si; cmp si, 2
    a.mov(CX, 1).mov(DX, "imm").dos(0x3F).failOnCarry().jmp("again");
    a.label("done").exit(0);
    a.label("f").text(std::string("F\0", 2));
  });
  Scratch s;
  s.write("F", "B");
  RunResult r = s.run(img);
  EXPECT_EQ(r.out, "AB");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
