// The check operations of -C: what a check site costs, and that without -C
// (or under {$C-}) they emit nothing at all.
#include <gtest/gtest.h>

#include "codegen/checks.h"
#include "codegen/ops.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ChecksTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterProgramBlock(2); }
  void TearDown() override {
    RuntimeChecks = false;
    SetChecksSwitch(true);
    FreeIdentTable();
  }

  template <class F>
  Bytes Emitted(F f) {
    int32_t start = CodeSize;
    f();
    return CodeBytes(start, CodeSize);
  }

  // Every check site, in one sequence.
  Bytes AllSites() {
    return Emitted([] {
      CheckRange(1, 10);
      CheckNil();
      CheckDivisor();
      CheckStack(300);
      CheckDisposeOffset();
      CheckDisposeResult();
      KeepAddress(0);
      KeepAddress(2);
      CheckStoredRange(1, 10);
      CheckStoredRange(0, 9);
    });
  }
};

TEST_F(ChecksTest, WithoutTheOptionNothingIsEmitted) {
  EXPECT_EQ(AllSites(), Bytes());
  EXPECT_EQ(Emitted([] { Halt(3); }), Bytes({0xB8, 0x03, 0x4C, 0xCD, 0x21}));
}

TEST_F(ChecksTest, SwitchedOffInTheSourceNothingIsEmitted) {
  RuntimeChecks = true;
  SetChecksSwitch(false);
  EXPECT_EQ(AllSites(), Bytes());
}

TEST_F(ChecksTest, EachSiteIsACallOfASharedRoutine) {
  RuntimeChecks = true;
  // The calls' displacements are completed at the program's end. A range
  // compares in place and calls only to fail; from 0 one unsigned compare.
  EXPECT_EQ(Emitted([] { CheckRange(-1, 300); }),
            Bytes({0x66, 0x58, 0x66, 0x3D, 0xFF, 0xFF, 0xFF, 0xFF, 0x7C, 0x08, 0x66, 0x3D, 0x2C,
                   0x01, 0, 0, 0x7E, 0x03, 0xE8, 0, 0, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { CheckRange(0, 9); }),
            Bytes({0x66, 0x58, 0x66, 0x3D, 0x09, 0, 0, 0, 0x76, 0x03, 0xE8, 0, 0, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { CheckNil(); }),
            Bytes({0x66, 0x58, 0x66, 0x85, 0xC0, 0x75, 0x03, 0xE8, 0, 0, 0x66, 0x50}));
  // INC, DEC and READ of a subrange variable: the address is kept beneath
  // what the store consumes, and the value is checked through it after.
  EXPECT_EQ(Emitted([] { KeepAddress(0); }), Bytes({0x66, 0x58, 0x66, 0x50, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { KeepAddress(2); }),
            Bytes({0x66, 0x58, 0x66, 0x59, 0x66, 0x5A, 0x66, 0x50, 0x66, 0x52, 0x66, 0x51, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { CheckStoredRange(-1, 300); }),
            Bytes({0x5E, 0x07, 0x66, 0x26, 0x8B, 0x04, 0x66, 0x3D, 0xFF, 0xFF, 0xFF, 0xFF, 0x7C, 0x08,
                   0x66, 0x3D, 0x2C, 0x01, 0, 0, 0x7E, 0x03, 0xE8, 0, 0}));
  EXPECT_EQ(Emitted([] { CheckStoredRange(0, 9); }),
            Bytes({0x5E, 0x07, 0x66, 0x26, 0x8B, 0x04, 0x66, 0x3D, 0x09, 0, 0, 0, 0x76, 0x03, 0xE8, 0, 0}));
  EXPECT_EQ(Emitted([] { CheckDivisor(); }), Bytes({0xE8, 0, 0}));
  // The frame and 1 KB: 300 + 1024 = 052Ch.
  EXPECT_EQ(Emitted([] { CheckStack(300); }),
            Bytes({0x8B, 0xC4, 0x2D, 0x2C, 0x05, 0x73, 0x03, 0xE8, 0, 0}));
  // An exit puts vector 0 back first.
  EXPECT_EQ(Emitted([] { Halt(3); }), Bytes({0xE8, 0, 0, 0xB8, 0x03, 0x4C, 0xCD, 0x21}));
}

}  // namespace
