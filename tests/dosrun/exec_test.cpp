// Child programs (4Bh/00h): loaded from the root into the memory chain, run
// on the same CPU, and back to the parent with their memory and files freed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "run_support.hpp"
#include "test_program.hpp"

using namespace mz;

namespace {


void put(const Scratch& s, const std::string& name, const Image& img) {
  std::vector<std::uint8_t> b = img.bytes();
  s.write(name, std::string(b.begin(), b.end()));
}

// Runs the program named at label `name` with the tail at label "tail";
// the parameter block is filled in at run time with CS.
void exec(Asm& a, const std::string& name) {
  a.op({0x8C, 0xC8});                                            // mov ax, cs
  for (std::uint16_t at : {4, 8, 12}) a.op({0xA3}).addr("blk", at);  // mov [blk + at], ax
  a.mov(DX, name).mov(BX, "blk").op({0x1E}).op({0x07}).mov(AX, 0x4B00).intr(0x21);  // push ds; pop es
}

void execData(Asm& a) {
  a.label("blk").raw({0, 0}).addr("tail").raw({0, 0}).addr("tail").raw({0, 0}).addr("tail").raw({0, 0});
  a.label("tail").raw({9}).text(" hi there\r");
}

// The largest free block, as four hex digits.
void largest(Asm& a) { a.mov(BX, 0xFFFF).dos(0x48).op({0x89, 0xD8}).printAx(); }

TEST(Exec, RunsAChildAndReturnsToTheParent) {
  Scratch s;
  // The child prints its command tail, leaves a
  // file open, closes its copy of standard output (the parent's stays) and
  // ends with 42.
  put(s, "CHILD.EXE", program([](Asm& a) {
    a.op({0x06}).op({0x1F});                                     // push es; pop ds (the PSP)
    a.op({0x8A, 0x0E, 0x80, 0x00}).op({0xB5, 0x00});             // mov cl, [80h]; mov ch, 0
    a.mov(DX, 0x81).mov(BX, 1).dos(0x40);
    a.dsFromCs().mov(DX, "f").mov(CX, 0).dos(0x3C).printResult();
    a.mov(BX, 1).dos(0x3E).printCarry();
    a.mov(BX, 1).mov(CX, 1).mov(DX, "f").dos(0x40).printResult();  // its handle 1 is gone
    a.exit(42);
    a.label("f").text(std::string("LEFT.TXT\0", 9));
  }));
  std::filesystem::create_directory(s.dir() / "root" / "SUB");
  const std::uint8_t com[] = {0xBA, 0x08, 0x01, 0xB4, 0x09, 0xCD, 0x21, 0xC3, 'c', 'o', 'm', '$'};
  s.write("SMALL.COM", std::string(com, com + sizeof com));
  RunResult r = s.run(program([](Asm& a) {
    largest(a);
    exec(a, "child");
    a.printCarry().dos(0x4D).printAx();
    largest(a);
    a.mov(DX, "new").mov(CX, 0).dos(0x3C).printResult();        // the child's handle 5 is free again
    exec(a, "com");
    a.printCarry().dos(0x4D).printAx();
    exec(a, "nope");
    a.printResult();
    exec(a, "dir");
    a.printResult();
    a.exit(0);
    a.label("child").text(std::string("child.exe\0", 10)).label("com").text(std::string("SMALL.COM\0", 10));
    a.label("nope").text(std::string("NOPE.EXE\0", 9)).label("dir").text(std::string("SUB\0", 4));
    a.label("new").text(std::string("NEW.TXT\0", 8));
    execData(a);
  }));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_GE(r.out.size(), 5u);
  std::string free = r.out.substr(0, 5);
  EXPECT_EQ(r.out, free + " hi thereN0005 N C0006 N 002A " + free + "N0005 comN 0000 C0002 C0005 ");
  EXPECT_EQ(s.read("LEFT.TXT"), "");
}

TEST(Exec, NestingIsBounded) {
  Scratch s;
  // A program that runs itself: the ninth level is refused for memory.
  s.run(program([](Asm& a) {
    exec(a, "self");
    a.printCarry().exit(7);
    a.label("self").text(std::string("PROG.EXE\0", 9));
    execData(a);
  }));
  RunResult r = s.runFile("PROG.EXE");
  EXPECT_EQ(r.out, "C N N N N N N N N ");
  EXPECT_EQ(r.status, 7) << r.err;
}

}  // namespace
