// The code generator's bytes: encoders, value operations, control flow and
// the worked sequences that the run-time model fixes byte for byte.
#include <gtest/gtest.h>

#include "codegen/ops.h"
#include "symbols/predefined.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CodegenTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterProgramBlock(2); }
  void TearDown() override { FreeIdentTable(); }

  // The bytes that f emits.
  template <class F>
  Bytes Emitted(F f) {
    int32_t start = CodeSize;
    f();
    return CodeBytes(start, CodeSize);
  }
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(CodegenTest, Encoders) {
  EXPECT_EQ(Emitted([] { EmitAddRegImm(AX, 1); }), Bytes({0x40}));
  EXPECT_EQ(Emitted([] { EmitAddRegImm(AX, 300); }), Bytes({0x05, 0x2C, 0x01}));
  EXPECT_EQ(Emitted([] { EmitAddRegImm(BX, 4); }), Bytes({0x81, 0xC3, 0x04, 0x00}));
  EXPECT_EQ(Emitted([] { EmitAddRegImm(BX, 0); }), Bytes());
  // The tests look at all 32 bits: 65536 is not zero and 65537 is not one.
  EXPECT_EQ(Emitted([] { EmitAddRegImm(AX, 65536); }), Bytes({0x05, 0x00, 0x00}));
  EXPECT_EQ(Emitted([] { EmitSubRegImm(AX, 65537); }), Bytes({0x2D, 0x01, 0x00}));
  EXPECT_EQ(Emitted([] { EmitSubRegImm(AX, 1); }), Bytes({0x48}));
  EXPECT_EQ(Emitted([] { EmitSubRegImm(AX, -5); }), Bytes({0x2D, 0xFB, 0xFF}));
  EXPECT_EQ(Emitted([] { EmitSubRegImm(BX, 2); }), Bytes({0x81, 0xEB, 0x02, 0x00}));
  EXPECT_EQ(Emitted([] { EmitMovRegImm(CX, true, 0); }), Bytes({0x33, 0xC9}));
  EXPECT_EQ(Emitted([] { EmitMovRegImm(AX, false, 0); }), Bytes({0xB8, 0x00, 0x00}));
  EXPECT_EQ(Emitted([] { EmitMovRegImm(BX, true, 2); }), Bytes({0xBB, 0x02, 0x00}));
  EXPECT_EQ(Emitted([] { EmitMovRegReg(BX, SP); }), Bytes({0x89, 0xE3}));
  EXPECT_EQ(Emitted([] { EmitMovRegReg(BP, SI); }), Bytes({0x89, 0xF5}));
  EXPECT_EQ(Emitted([] { EmitMovRegReg(AX, AX); }), Bytes());
  EXPECT_EQ(Emitted([] { EmitAddRegReg(BX, AX); }), Bytes({0x03, 0xD8}));
  EXPECT_EQ(Emitted([] { EmitPushSeg(SS); EmitPopSeg(DS); EmitPushReg(SI); EmitPopReg(DI); }),
            Bytes({0x16, 0x1F, 0x56, 0x5F}));
}

TEST_F(CodegenTest, AssignmentOfGlobalFromLocal) {
  // g := l + 1, g a global INTEGER at 0010h, l a local SMALLINT at BP-2.
  Bytes code = Emitted([] {
    PushVarPtr(0x10, GlobalScope, 0);
    PushVarPtr(-2, LocalScope, 0);
    DerefPtr(SmallIntType);
    PushConst(1);
    BinaryOp(TokPlus, SmallIntType);
    Store(IntegerType);
  });
  EXPECT_EQ(code, Bytes({0x1E, 0x68, 0x10, 0x00, 0x16, 0x8D, 0x86, 0xFE, 0xFF, 0x50, 0x5E, 0x07,
                         0x26, 0x8B, 0x04, 0x66, 0x98, 0x66, 0x50, 0x66, 0x68, 0x01, 0x00, 0x00,
                         0x00, 0x66, 0x59, 0x66, 0x58, 0x66, 0x03, 0xC1, 0x66, 0x50, 0x66, 0x58,
                         0x5E, 0x07, 0x66, 0x26, 0x89, 0x04}));
}

TEST_F(CodegenTest, ValueOperations) {
  EXPECT_EQ(Emitted([] { PushConst(0); }), Bytes({0x66, 0x68, 0, 0, 0, 0}));
  EXPECT_EQ(Emitted([] { PushVarPtr(8, LocalScope, 2); }),
            Bytes({0x16, 0x8B, 0x76, 0x08, 0x36, 0x8B, 0x74, 0x08, 0x8D, 0x84, 0x08, 0x00, 0x50}));
  // BOOLEAN and SHORTINT widen with sign; CHAR without.
  EXPECT_EQ(Emitted([] { DerefPtr(BooleanType); }), Bytes({0x5E, 0x07, 0x26, 0x8A, 0x04, 0x98, 0x66, 0x98, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { DerefPtr(CharType); }), Bytes({0x5E, 0x07, 0x66, 0x26, 0x0F, 0xB6, 0x04, 0x66, 0x50}));
  EXPECT_EQ(ErrorOf([] { DerefPtr(StringType); }), "t.pas(0): Internal fault: Illegal designator size");
  EnterProgramBlock(2);
  EXPECT_EQ(ErrorOf([] { Store(StringType); }), "t.pas(0): Internal fault: Illegal designator size");
  EnterProgramBlock(2);
  EXPECT_EQ(Emitted([] { CopyBlock(StringType); }),
            Bytes({0x8C, 0xD8, 0x89, 0xFB, 0x5E, 0x1F, 0x5F, 0x07, 0xB9, 0x51, 0x00, 0xFC, 0xF3, 0xA4, 0x8E,
                   0xD8, 0x89, 0xDF}));
  EXPECT_EQ(Emitted([] { IntToReal(4); }), Bytes({0x89, 0xE3, 0x81, 0xC3, 0x04, 0x00, 0x36, 0xDB, 0x07, 0x36, 0xD9, 0x1F}));
  EXPECT_EQ(Emitted([] { UnaryOp(TokNot, IntegerType); }), Bytes({0x66, 0x58, 0x66, 0xF7, 0xD0, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { UnaryOp(TokNot, RealType); }), Bytes());
  EXPECT_EQ(Emitted([] { Relation(TokGreaterEq, RealType); }),
            Bytes({0x89, 0xE3, 0x36, 0xD9, 0x07, 0x66, 0x58, 0x89, 0xE3, 0x36, 0xD9, 0x07, 0x66, 0x58, 0x89,
                   0xE3, 0xDE, 0xD9, 0xDF, 0xE0, 0x66, 0x68, 0xFF, 0xFF, 0xFF, 0xFF, 0x9E, 0x73, 0x08, 0x66,
                   0x59, 0x66, 0x68, 0, 0, 0, 0}));
  EXPECT_EQ(Emitted([] { BinaryOp(TokMod, IntegerType); }),
            Bytes({0x66, 0x59, 0x66, 0x58, 0x66, 0x99, 0x66, 0xF7, 0xF9, 0x66, 0x8B, 0xC2, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { BinaryOp(TokDivide, RealType); }),
            Bytes({0x89, 0xE3, 0x36, 0xD9, 0x07, 0x66, 0x58, 0x8B, 0xDC, 0x36, 0xD9, 0x07, 0xD9, 0xC9, 0xDE,
                   0xF9, 0x36, 0xD9, 0x1F}));
  EXPECT_EQ(Emitted([] { MathFunc(PredefAbs, IntegerType); }),
            Bytes({0x66, 0x58, 0x66, 0x83, 0xF8, 0x00, 0x7D, 0x03, 0x66, 0xF7, 0xD8, 0x66, 0x50}));
  EXPECT_EQ(Emitted([] { IncDec(PredefDec, 2); }), Bytes({0x5E, 0x07, 0x26, 0xFF, 0x0C}));
  // INP fills the whole destination with the byte, zero-extended.
  EXPECT_EQ(Emitted([] { PortIO(PredefInp, 1); }), Bytes({0x5E, 0x07, 0x66, 0x5A, 0xEC, 0x26, 0x88, 0x04}));
  EXPECT_EQ(Emitted([] { PortIO(PredefInp, 2); }),
            Bytes({0x5E, 0x07, 0x66, 0x5A, 0xEC, 0x0F, 0xB6, 0xC0, 0x26, 0x89, 0x04}));
  EXPECT_EQ(Emitted([] { PortIO(PredefInp, 4); }),
            Bytes({0x5E, 0x07, 0x66, 0x5A, 0xEC, 0x66, 0x0F, 0xB6, 0xC0, 0x66, 0x26, 0x89, 0x04}));
  EXPECT_EQ(Emitted([] { PortIO(PredefOutp, 4); }), Bytes({0x66, 0x5B, 0x66, 0x5A, 0x8A, 0xC3, 0xEE}));
  // NEW leaves through the heap-overflow exit when DOS sets the carry flag.
  EXPECT_EQ(Emitted([] { NewDispose(PredefNew, 17); }),
            Bytes({0x5E, 0x07, 0xB4, 0x48, 0xBB, 0x02, 0x00, 0xCD, 0x21, 0x73, 0x03, 0x90, 0x90, 0x90, 0x66, 0xC1,
                   0xE0, 0x10, 0x66, 0x26, 0x89, 0x04}));
  // A type beyond 64 KiB asks for the whole 64 KiB its offsets can reach.
  EXPECT_EQ(Emitted([] { NewDispose(PredefNew, int64_t{1} << 20); }).at(4), 0xBB);
  EXPECT_EQ(CodeBytes(CodeSize - 17, CodeSize - 15), Bytes({0x00, 0x10}));
  EXPECT_EQ(Emitted([] { NewDispose(PredefDispose, 17); }), Bytes({0x5E, 0x07, 0xB4, 0x49, 0x26, 0xC4, 0x34, 0xCD, 0x21}));
  EXPECT_EQ(Emitted([] { Halt(7); }), Bytes({0xB8, 0x07, 0x4C, 0xCD, 0x21}));
  EXPECT_EQ(Emitted([] { PopFileToEDI(); PushFileFromEDI(); }), Bytes({0x66, 0x5F, 0x66, 0x58, 0x66, 0x58, 0x66, 0x57}));
}

TEST_F(CodegenTest, IntrRegisterRecord) {
  const Bytes load = {
      0x5E, 0x07,                    // pop si; pop es: the record
      0x1E, 0x55, 0x89, 0xF5,        // push ds; push bp; mov bp,si
      0x06,                          // push es: the record's segment, kept across the call
      0x26, 0xFF, 0x76, 0x1C,        // push word es:[bp+1Ch]: FLAGS
      0x26, 0x8B, 0x46, 0x18, 0x8E, 0xD8,  // ds := the DS field
      0x26, 0x8B, 0x46, 0x00, 0x26, 0x8B, 0x5E, 0x04, 0x26, 0x8B, 0x4E, 0x08,
      0x26, 0x8B, 0x56, 0x0C, 0x26, 0x8B, 0x7E, 0x10, 0x26, 0x8B, 0x76, 0x14,  // ax..si
      0x9D, 0xCD, 0x33};             // popf; int 33h
  const Bytes store = {
      0x07,                          // pop es: the record again, whatever ES the call returned
      0x9C, 0xFB,                    // pushf: the returned flags; sti
      0x26, 0x89, 0x46, 0x00, 0x26, 0x89, 0x5E, 0x04, 0x26, 0x89, 0x4E, 0x08,
      0x26, 0x89, 0x56, 0x0C, 0x26, 0x89, 0x7E, 0x10, 0x26, 0x89, 0x76, 0x14,  // ax..si
      0x26, 0x8F, 0x46, 0x1C,        // pop word es:[bp+1Ch]: FLAGS
      0x31, 0xC0,                    // xor ax,ax: the high halves of the fields written back
      0x26, 0x89, 0x46, 0x02, 0x26, 0x89, 0x46, 0x06, 0x26, 0x89, 0x46, 0x0A, 0x26, 0x89, 0x46, 0x0E,
      0x26, 0x89, 0x46, 0x12, 0x26, 0x89, 0x46, 0x16, 0x26, 0x89, 0x46, 0x1E,
      0x5D, 0x1F};                   // pop bp; pop ds
  EXPECT_EQ(Emitted([] { Intr(0x33); }), Cat({load, store}));
}

TEST_F(CodegenTest, TruncKeepsItsControlWordInReservedStack) {
  Bytes round = Emitted([] { RealToInt(false); });
  EXPECT_EQ(round, Bytes({0x89, 0xE3, 0x36, 0xD9, 0x07, 0x36, 0xDB, 0x1F}));
  Bytes trunc = Emitted([] { RealToInt(true); });
  // SP is lowered over the word before it is written, and restored after.
  EXPECT_EQ(trunc, Bytes({0x89, 0xE3, 0x36, 0xD9, 0x07, 0x83, 0xEC, 0x02, 0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x0F,
                          0x36, 0xD9, 0x6F, 0xFE, 0x36, 0xDB, 0x1F, 0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x03, 0x36,
                          0xD9, 0x6F, 0xFE, 0x83, 0xC4, 0x02}));
}

TEST_F(CodegenTest, IndexArrayScaling) {
  auto arrayOf = [](uint8_t element, int32_t low, int32_t high) {
    uint8_t index = NewType(SubrangeKind);
    TypeTable[index].BaseType = IntegerType;
    TypeTable[index].Low = low;
    TypeTable[index].High = high;
    uint8_t a = NewType(ArrayKind);
    TypeTable[a].IndexType = index;
    TypeTable[a].BaseType = element;
    return a;
  };
  uint8_t bytes0 = arrayOf(CharType, 0, 9), ints1 = arrayOf(IntegerType, 1, 9);
  uint8_t rec6 = NewType(RecordKind);
  DeclareField(rec6, ShortName("A", 1), SmallIntType);
  DeclareField(rec6, ShortName("B", 1), IntegerType);
  uint8_t recs = arrayOf(rec6, 0, 3);
  EXPECT_EQ(Emitted([&] { IndexArray(bytes0); }), Bytes({0x66, 0x58, 0x5B, 0x03, 0xD8, 0x53}));
  EXPECT_EQ(Emitted([&] { IndexArray(ints1); }), Bytes({0x66, 0x58, 0x48, 0xC1, 0xE0, 0x02, 0x5B, 0x03, 0xD8, 0x53}));
  EXPECT_EQ(Emitted([&] { IndexArray(recs); }), Bytes({0x66, 0x58, 0xB9, 0x06, 0x00, 0xF7, 0xE1, 0x5B, 0x03, 0xD8, 0x53}));
  EXPECT_EQ(Emitted([&] { SelectField(rec6, 1); }), Bytes({0x58, 0x50}));
  EXPECT_EQ(Emitted([&] { SelectField(rec6, 2); }), Bytes({0x58, 0x05, 0x02, 0x00, 0x50}));
}

TEST_F(CodegenTest, WhileLoop) {
  // WHILE i < 10 DO i := i + 1, i a global INTEGER at 0, from offset 0100h.
  CodeSize = 0x100;
  LoopStart();
  PushVarPtr(0, GlobalScope, 0);
  DerefPtr(IntegerType);
  PushConst(10);
  Relation(TokLess, IntegerType);
  WhileTest();
  ForwardJump();
  PushVarPtr(0, GlobalScope, 0);
  PushVarPtr(0, GlobalScope, 0);
  DerefPtr(IntegerType);
  PushConst(1);
  BinaryOp(TokPlus, IntegerType);
  Store(IntegerType);
  WhileEnd();
  EXPECT_EQ(CodeSize, 0x15E);
  EXPECT_EQ(CodeBytes(0x129, 0x134), Bytes({0x66, 0x58, 0x66, 0x83, 0xF8, 0x00, 0x75, 0x03, 0xE9, 0x2A, 0x00}));
  EXPECT_EQ(CodeBytes(0x15B, 0x15E), Bytes({0xE9, 0xA2, 0xFF}));
  EXPECT_EQ(JumpStackTop, 0);
}

TEST_F(CodegenTest, ForLoopEndsOverTheFullRange) {
  // FOR i := 1 TO 10 DO with an empty body, i a local INTEGER at BP-4, from 0200h.
  CodeSize = 0x200;
  PushVarPtr(-4, LocalScope, 0);
  PushConst(1);
  PushConst(10);
  PopToEDX();
  Store(IntegerType);
  PushFromEDX();
  LoopStart();
  ForTest(-4, LocalScope, IntegerType, false);
  ForwardJump();
  int32_t bodyEnd = CodeSize;
  ForEnd(-4, LocalScope, IntegerType, false);
  EXPECT_EQ(CodeBytes(0x200, 0x22F),
            Cat({{0x16, 0x8D, 0x86, 0xFC, 0xFF, 0x50, 0x66, 0x68, 0x01, 0, 0, 0, 0x66, 0x68, 0x0A, 0, 0, 0},
                 {0x66, 0x5A, 0x66, 0x58, 0x5E, 0x07, 0x66, 0x26, 0x89, 0x04, 0x66, 0x52},
                 {0x66, 0x59, 0x66, 0x51, 0x66, 0x8B, 0x86, 0xFC, 0xFF, 0x66, 0x3B, 0xC1, 0x7E, 0x03},
                 {0xE9, 0x22, 0x00}}));
  // The step compares with the final value first, so that a counter at the
  // end of its type's range leaves instead of wrapping.
  Bytes step = CodeBytes(bodyEnd, CodeSize);
  EXPECT_EQ(step, Cat({{0x66, 0x59, 0x66, 0x51, 0x66, 0x8B, 0x86, 0xFC, 0xFF, 0x66, 0x3B, 0xC1, 0x0F, 0x94, 0xC2},
                       {0x16, 0x8D, 0x86, 0xFC, 0xFF, 0x50, 0x5E, 0x07, 0x66, 0x26, 0xFF, 0x04},
                       {0x84, 0xD2, 0x75, 0x03, 0xE9, 0xCD, 0xFF, 0x66, 0x59}}));
  EXPECT_EQ(CodeSize, 0x253);
  EXPECT_EQ(JumpStackTop, 0);
}

TEST_F(CodegenTest, ForCounterLoads) {
  EXPECT_EQ(Emitted([] { ForTest(0x20, GlobalScope, ShortIntType, true); }),
            Bytes({0x66, 0x59, 0x66, 0x51, 0xA0, 0x20, 0x00, 0x98, 0x66, 0x98, 0x66, 0x3B, 0xC1, 0x7D, 0x03}));
  EXPECT_EQ(Emitted([] { ForTest(0x20, GlobalScope, CharType, false); }),
            Bytes({0x66, 0x59, 0x66, 0x51, 0x66, 0x0F, 0xB6, 0x06, 0x20, 0x00, 0x66, 0x3B, 0xC1, 0x7E, 0x03}));
  EXPECT_EQ(Emitted([] { ForTest(-2, LocalScope, SmallIntType, false); }),
            Bytes({0x66, 0x59, 0x66, 0x51, 0x8B, 0x86, 0xFE, 0xFF, 0x66, 0x98, 0x66, 0x3B, 0xC1, 0x7E, 0x03}));
}

TEST_F(CodegenTest, CaseStatement) {
  // CASE x OF 1, 3: ; 5..7: END, x a global INTEGER at 0, from 0300h.
  CodeSize = 0x300;
  PushVarPtr(0, GlobalScope, 0);
  DerefPtr(IntegerType);
  CaseSelector();
  CaseLabel(1);
  CaseLabel(3);
  CaseBranchTest();
  CaseBranchEnd();
  CaseRange(5, 7);
  CaseBranchTest();
  CaseBranchEnd();
  ResolveCaseExits(2);
  EXPECT_EQ(CodeBytes(0x30C, 0x34C),
            Cat({{0x66, 0x59, 0xB0, 0x00},
                 {0x66, 0x81, 0xF9, 1, 0, 0, 0, 0x9F, 0x0A, 0xC4, 0x66, 0x81, 0xF9, 3, 0, 0, 0, 0x9F, 0x0A, 0xC4},
                 {0x24, 0x40, 0x75, 0x03, 0xE9, 0x03, 0x00, 0xE9, 0x1E, 0x00},
                 {0x66, 0x81, 0xF9, 5, 0, 0, 0, 0x7C, 0x0B, 0x66, 0x81, 0xF9, 7, 0, 0, 0, 0x7F, 0x02, 0x0C, 0x40},
                 {0x24, 0x40, 0x75, 0x03, 0xE9, 0x03, 0x00, 0xE9, 0x00, 0x00}}));
  EXPECT_EQ(JumpStackTop, 0);
}

TEST_F(CodegenTest, IfElseAndCalls) {
  CodeSize = 0x40;
  IfTest();
  ForwardJump();
  PushConst(1);
  ElseJump();
  PushConst(2);
  ResolveJump();
  EXPECT_EQ(CodeBytes(0x40, CodeSize),
            Bytes({0x66, 0x58, 0x66, 0x83, 0xF8, 0x00, 0x75, 0x03, 0xE9, 0x09, 0x00, 0x66, 0x68, 1, 0, 0, 0, 0xE9,
                   0x06, 0x00, 0x66, 0x68, 2, 0, 0, 0}));
  CodeSize = 0x100;
  EXPECT_EQ(Emitted([] { CallRoutine(0x40, 2); }),
            Bytes({0x8B, 0x76, 0x08, 0x36, 0x8B, 0x74, 0x08, 0x66, 0x56, 0x50, 0xE8, 0x33, 0xFF, 0x58}));
  EXPECT_EQ(Emitted([] { CallRoutine(0x200, 0); }), Bytes({0x66, 0x55, 0x50, 0xE8, 0xEC, 0x00, 0x58}));
  EXPECT_EQ(Emitted([] { RoutinePrologue(6); RoutineEpilogue(); ReturnFromRoutine(12); }),
            Bytes({0x66, 0x55, 0x66, 0x8B, 0xEC, 0x66, 0x81, 0xEC, 6, 0, 0, 0, 0x66, 0x8B, 0xE5, 0x66, 0x5D, 0xC2,
                   0x10, 0x00}));
}

TEST_F(CodegenTest, NothingIsStoredForUnreachableBlocks) {
  CodeSize = 0x10;
  BlockStackTop = 2;
  BlockStack[2] = 7;  // not reachable
  PushConst(5);
  Placeholder();
  EXPECT_EQ(CodeSize, 0x10);
  BlockStackTop = 1;
  PushConst(5);
  EXPECT_EQ(CodeSize, 0x16);
  // Pass 1 counts every block but stores nothing.
  Pass = 1;
  CodeBuffer[0x16] = 0xAA;
  BlockStackTop = 2;
  PushConst(5);
  EXPECT_EQ(CodeSize, 0x1C);
  EXPECT_EQ(CodeBuffer[0x16], 0xAA);
  PatchByte(0x16, 0x00);
  EXPECT_EQ(CodeBuffer[0x16], 0xAA);
}

TEST_F(CodegenTest, CodeSizeLimit) {
  CodeSize = MaxCodeSize - 1;
  EmitByte(0x90);
  EXPECT_EQ(ErrorOf([] { EmitByte(0x90); }), "t.pas(0): Maximum code size exceeded");
  EnterProgramBlock(2);
  CodeSize = MaxCodeSize - 2;
  EXPECT_EQ(ErrorOf([] { EmitBytes({1, 2, 3}); }), "t.pas(0): Maximum code size exceeded");
}

TEST_F(CodegenTest, StringDataLimit) {
  std::string chunk(80, 'x');
  while (DataSize + 81 <= MaxStringData) PlaceData(chunk.data(), 80);
  int32_t n = MaxStringData - DataSize - 1;  // fits exactly
  PlaceData(chunk.data(), n);
  EXPECT_EQ(DataSize, MaxStringData);
  EXPECT_EQ(ErrorOf([] { PlaceData("", 0); }), "t.pas(0): Maximum string data size exceeded");
}

TEST_F(CodegenTest, ProgramStartAndEnd) {
  ProgramPrologue();
  ForwardJump();
  ResolveJump();
  PlaceData("abc", 3);
  ProgramEpilogue();
  EXPECT_EQ(CodeBytes(0, 16), Bytes({0xB8, 0x02, 0x00, 0x50, 0x50, 0x1F, 0x07, 0xDB, 0xE3, 0xFC, 0xE9, 0x00,
                                     0x00, 0xB8, 0x00, 0x4C}));
  EXPECT_EQ(CodeSize, 32);
  EXPECT_EQ(CodeBuffer[16], 0xCD);
  EXPECT_EQ(CodeBuffer[31], 0x90);
  EXPECT_EQ(DataSize, 16);
  EXPECT_EQ(RelocationCount, 1);
  EXPECT_EQ(RelocationTable[0].Offset, 1);
}

}  // namespace
