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
  EXPECT_CODE(Emitted([] { Halt(3); }), {
      {"mov ax,4C03h", {0xB8, 0x03, 0x4C}},
      {"int 21h", {0xCD, 0x21}}});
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
  EXPECT_CODE(Emitted([] { CheckRange(-1, 300); }), {
      {"pop eax", {0x66, 0x58}},
      {"cmp eax,0FFFFFFFFh", {0x66, 0x3D, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"jl +8", {0x7C, 0x08}},
      {"cmp eax,12Ch", {0x66, 0x3D, 0x2C, 0x01, 0x00, 0x00}},
      {"jle +3", {0x7E, 0x03}},
      {"call +0", {0xE8, 0x00, 0x00}},
      {"push eax", {0x66, 0x50}}});
  EXPECT_CODE(Emitted([] { CheckRange(0, 9); }), {
      {"pop eax", {0x66, 0x58}},
      {"cmp eax,9", {0x66, 0x3D, 0x09, 0x00, 0x00, 0x00}},
      {"jbe +3", {0x76, 0x03}},
      {"call +0", {0xE8, 0x00, 0x00}},
      {"push eax", {0x66, 0x50}}});
  EXPECT_CODE(Emitted([] { CheckNil(); }), {
      {"pop eax", {0x66, 0x58}},
      {"test eax,eax", {0x66, 0x85, 0xC0}},
      {"jne +3", {0x75, 0x03}},
      {"call +0", {0xE8, 0x00, 0x00}},
      {"push eax", {0x66, 0x50}}});
  // INC, DEC and READ of a subrange variable: the address is kept beneath
  // what the store consumes, and the value is checked through it after.
  EXPECT_CODE(Emitted([] { KeepAddress(0); }), {
      {"pop eax", {0x66, 0x58}},
      {"push eax", {0x66, 0x50}},
      {"push eax", {0x66, 0x50}}});
  EXPECT_CODE(Emitted([] { KeepAddress(2); }), {
      {"pop eax", {0x66, 0x58}},
      {"pop ecx", {0x66, 0x59}},
      {"pop edx", {0x66, 0x5A}},
      {"push eax", {0x66, 0x50}},
      {"push edx", {0x66, 0x52}},
      {"push ecx", {0x66, 0x51}},
      {"push eax", {0x66, 0x50}}});
  EXPECT_CODE(Emitted([] { CheckStoredRange(-1, 300); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov eax,[es:si]", {0x66, 0x26, 0x8B, 0x04}},
      {"cmp eax,0FFFFFFFFh", {0x66, 0x3D, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"jl +8", {0x7C, 0x08}},
      {"cmp eax,12Ch", {0x66, 0x3D, 0x2C, 0x01, 0x00, 0x00}},
      {"jle +3", {0x7E, 0x03}},
      {"call +0", {0xE8, 0x00, 0x00}}});
  EXPECT_CODE(Emitted([] { CheckStoredRange(0, 9); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov eax,[es:si]", {0x66, 0x26, 0x8B, 0x04}},
      {"cmp eax,9", {0x66, 0x3D, 0x09, 0x00, 0x00, 0x00}},
      {"jbe +3", {0x76, 0x03}},
      {"call +0", {0xE8, 0x00, 0x00}}});
  EXPECT_CODE(Emitted([] { CheckDivisor(); }), {
      {"call +0", {0xE8, 0x00, 0x00}}});
  // The frame and 1 KB: 300 + 1024 = 052Ch.
  EXPECT_CODE(Emitted([] { CheckStack(300); }), {
      {"mov ax,sp", {0x8B, 0xC4}},
      {"sub ax,52Ch", {0x2D, 0x2C, 0x05}},
      {"jae +3", {0x73, 0x03}},
      {"call +0", {0xE8, 0x00, 0x00}}});
  // An exit puts vector 0 back first.
  EXPECT_CODE(Emitted([] { Halt(3); }), {
      {"call +0", {0xE8, 0x00, 0x00}},
      {"mov ax,4C03h", {0xB8, 0x03, 0x4C}},
      {"int 21h", {0xCD, 0x21}}});
}

}  // namespace
