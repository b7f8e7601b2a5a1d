// The x87 results that dosrun corrects in its CPU emulator, and that the
// instruction count stays exact around them.
#include <gtest/gtest.h>

#include "run_support.hpp"
#include "test_program.hpp"
#include "x87_program.hpp"

using namespace mz;

namespace {

TEST(X87, GivesTheProcessorsResultsWhereTheEmulatorErrs) {
  Scratch s;
  Asm a;
  a.dsFromCs();
  x87Program(a);
  RunResult r = s.run(image(a));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, x87ProgramOutput());
}

TEST(X87, CorrectedInstructionsCountOnce) {
  // ln(0) ten times in a loop of four instructions: fld1; fldz; fyl2x;
  // fstp st(0); loop.
  Scratch s;
  Image img = program([](Asm& a) {
    a.mov(CX, 10).label("l").op({0xD9, 0xE8}).op({0xD9, 0xEE}).op({0xD9, 0xF1}).op({0xDD, 0xD8}).op({0xE2, 0xF6});
    a.op({0xDF, 0xE0}).op({0x25, 0x00, 0x38}).printAx().exit(0);  // fnstsw ax; and ax, 3800h
  });
  RunResult plain = s.run(program([](Asm& a) {
    a.mov(CX, 10).label("l").op({0xD9, 0xE8}).op({0xD9, 0xE8}).op({0xD9, 0xF1}).op({0xDD, 0xD8}).op({0xE2, 0xF6});
    a.op({0xDF, 0xE0}).op({0x25, 0x00, 0x38}).printAx().exit(0);
  }), {"--count"});
  RunResult r = s.run(img, {"--count"});
  EXPECT_EQ(r.out, "0000 ") << "the stack is balanced";
  EXPECT_EQ(plain.out, "0000 ");
  EXPECT_EQ(r.err, plain.err) << "the same count as log2(1)";
}

}  // namespace
