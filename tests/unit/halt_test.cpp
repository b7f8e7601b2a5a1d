// HALT's argument: a constant expression, however it is written, keeps its
// fixed exit code (the bytes of HALT(11)); any other integer expression is
// computed and its low byte ends the program. Checked in every compiler mode
// on the executables the compiler writes.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HaltTest : public ::testing::TestWithParam<const char*> {
 protected:
  ScratchDir dir_;

  // The executable for a program whose body ends with HALT(argument).
  Bytes Compiled(const std::string& argument) {
    dir_.Write("h.pas", "program h;\nconst Base = 10; Two = 2;\nvar i: integer; c: char;\n"
                        "begin\n  i := 1; c := 'A';\n  halt(" + argument + ")\nend.\n");
    fs::remove(dir_.Path() / "h.exe");
    RunResult r = RunCommand(std::string(TARN_BINARY) + " " + GetParam() + " h.pas 2>&1");
    EXPECT_EQ(r.Status, 0) << argument << ": " << r.Output;
    std::string image = ReadFile(dir_.Path() / "h.exe");
    return Bytes(image.begin(), image.end());
  }
};

const Bytes FixedEleven = {0xB8, 0x0B, 0x4C, 0xCD, 0x21};             // mov ax,4C0Bh; int 21h
// After the code reaches AL (popped, or left in EAX by -O).
const Bytes ComputedCode = {0xB4, 0x4C, 0xCD, 0x21};  // mov ah,4Ch; int 21h

TEST_P(HaltTest, ConstantArgumentKeepsItsFixedCode) {
  Bytes plain = Compiled("11");
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(ContainsBytes(plain, FixedEleven));
  EXPECT_FALSE(ContainsBytes(plain, ComputedCode));
  for (const char* a : {"Base + 1", "(11)", "+11", "((Base)) + 1", "12 - 1", "Base + Two DIV Two",
                        "-245", "Base\n    + 1", "NOT (-12)"})
    EXPECT_EQ(Compiled(a), plain) << a;
}

TEST_P(HaltTest, OtherArgumentIsComputed) {
  for (const char* a : {"Base + i", "-i", "(i)", "ORD(c)", "2 * i + 9", "(Base) + i", "NOT i", "Base + ORD('a') - ORD(c)"}) {
    Bytes image = Compiled(a);
    EXPECT_TRUE(ContainsBytes(image, ComputedCode)) << a;
    EXPECT_FALSE(ContainsBytes(image, FixedEleven)) << a;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, HaltTest, ::testing::Values("", "-O", "-C", "-O -C"));

}  // namespace
