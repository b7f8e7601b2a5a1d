// The shapes that -O gives common statements: operands straight from memory
// and as immediates, no far addresses through ES:SI for plain variables, no
// pushed slots, relations as a compare and a conditional jump. The checks
// name what must be there or absent rather than every byte, so that a
// better sequence still passes.
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/items.h"
#include "codegen/ops.h"
#include "scanner/tokens.h"
#include "symbols/predefined.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class OptCodegenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterProgramBlock(2);
    OptimizeCode = true;
    ResetItems();
  }
  void TearDown() override {
    OptimizeCode = false;
    FreeIdentTable();
  }

  template <class F>
  Bytes Emitted(F f) {
    int32_t start = CodeSize;
    f();
    FlushItems();
    return CodeBytes(start, CodeSize);
  }
};

// None of the plain stack machine's sequences: a far address pushed (push
// ds; push offset / push ss; lea), popped into ES:SI (pop si; pop es), an
// ES-relative access, or a value pushed and popped through EAX or ECX. (The
// addresses used here never put these bytes into a displacement.)
bool NoStackMachine(const Bytes& code) {
  for (const Bytes& seq : {Bytes{0x1E, 0x68}, Bytes{0x16, 0x8D}, Bytes{0x5E, 0x07}, Bytes{0x66, 0x26},
                           Bytes{0x66, 0x50}, Bytes{0x66, 0x58}, Bytes{0x66, 0x59}, Bytes{0x66, 0x68}})
    if (ContainsBytes(code, seq)) return false;
  return true;
}

constexpr int32_t K = 0x0120, Prime = 0x0124;

void LoadGlobal(int32_t address, TypeId type) {
  PushVarPtr(address, GlobalScope, 0);
  DerefPtr(type);
}

TEST_F(OptCodegenTest, AdditionOfTwoGlobalsIsLoadAddStore) {
  // k := k + prime
  Bytes code = Emitted([] {
    PushVarPtr(K, GlobalScope, 0);
    LoadGlobal(K, IntegerType);
    LoadGlobal(Prime, IntegerType);
    BinaryOp(TokPlus, IntegerType);
    Store(IntegerType);
  });
  EXPECT_TRUE(NoStackMachine(code)) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x24, 0x01}));      // prime's address as a displacement
  EXPECT_LE(code.size(), 15u);                   // three instructions of at most five bytes
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x03, 0x06, 0x24, 0x01}) || ContainsBytes(code, {0x66, 0x01, 0x06, 0x20, 0x01}));
}

TEST_F(OptCodegenTest, ConstantsAreImmediates) {
  // k := k + 1000; k := 7
  Bytes code = Emitted([] {
    PushVarPtr(K, GlobalScope, 0);
    LoadGlobal(K, IntegerType);
    PushConst(1000);
    BinaryOp(TokPlus, IntegerType);
    Store(IntegerType);
    PushVarPtr(K, GlobalScope, 0);
    PushConst(7);
    Store(IntegerType);
  });
  EXPECT_TRUE(NoStackMachine(code)) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0xE8, 0x03, 0x00, 0x00}));  // 1000 as an immediate
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0xC7, 0x06, 0x20, 0x01, 0x07, 0x00, 0x00, 0x00}));  // mov dword [k],7
}

TEST_F(OptCodegenTest, LocalsAreBpRelative) {
  // l := l * m with locals at BP-4 and BP-8
  Bytes code = Emitted([] {
    PushVarPtr(-4, LocalScope, 0);
    PushVarPtr(-4, LocalScope, 0);
    DerefPtr(IntegerType);
    PushVarPtr(-8, LocalScope, 0);
    DerefPtr(IntegerType);
    BinaryOp(TokMul, IntegerType);
    Store(IntegerType);
  });
  EXPECT_TRUE(NoStackMachine(code)) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x46, 0xF8}));  // [bp-8] with an 8-bit displacement
  EXPECT_LE(code.size(), 14u);
}

TEST_F(OptCodegenTest, RelationInAConditionIsCompareAndBranch) {
  // IF k < 8190 THEN
  Bytes code = Emitted([] {
    LoadGlobal(K, IntegerType);
    PushConst(8190);
    Relation(TokLess, IntegerType);
    JumpIfFalse();
    PopPosition();
  });
  EXPECT_TRUE(NoStackMachine(code)) << HexBytes(code);
  // No -1/0 is made: no SETcc, no second comparison with 0.
  EXPECT_FALSE(ContainsBytes(code, {0x0F, 0x9C}));
  EXPECT_FALSE(ContainsBytes(code, {0x66, 0x83, 0xF8, 0x00}));
  ASSERT_GE(code.size(), 4u);
  EXPECT_EQ(code[code.size() - 4], 0x0F);  // jge near: the jump past the THEN part
  EXPECT_EQ(code[code.size() - 3], 0x8D);
  EXPECT_LE(code.size(), 13u);  // cmp dword [k],imm32; jge
}

TEST_F(OptCodegenTest, StoredRelationIsMinusOneOrZero) {
  // b := k = prime, a BOOLEAN: a byte of FFh or 00h
  Bytes code = Emitted([] {
    PushVarPtr(0x0130, GlobalScope, 0);
    LoadGlobal(K, IntegerType);
    LoadGlobal(Prime, IntegerType);
    Relation(TokEq, IntegerType);
    Store(BooleanType);
  });
  EXPECT_TRUE(NoStackMachine(code)) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x0F, 0x94}));  // sete
}

TEST_F(OptCodegenTest, RealOperandsComeFromMemory) {
  // r := r * s + t
  Bytes code = Emitted([] {
    PushVarPtr(0x0140, GlobalScope, 0);
    LoadGlobal(0x0140, RealType);
    LoadGlobal(0x0144, RealType);
    BinaryOp(TokMul, RealType);
    LoadGlobal(0x0148, RealType);
    BinaryOp(TokPlus, RealType);
    Store(RealType);
  });
  EXPECT_TRUE(NoStackMachine(code)) << HexBytes(code);
  EXPECT_FALSE(ContainsBytes(code, {0x89, 0xE3}));                // no mov bx,sp
  EXPECT_TRUE(ContainsBytes(code, {0xD9, 0x06, 0x40, 0x01}));      // fld dword [r]
  EXPECT_TRUE(ContainsBytes(code, {0xD8, 0x0E, 0x44, 0x01}));      // fmul dword [s]
  EXPECT_TRUE(ContainsBytes(code, {0xD8, 0x06, 0x48, 0x01}));      // fadd dword [t]
  EXPECT_TRUE(ContainsBytes(code, {0xD9, 0x1E, 0x40, 0x01}));      // fstp dword [r]
}

TEST_F(OptCodegenTest, ArrayElementIsIndexedOperand) {
  // flags[k] := FALSE, flags: ARRAY [0..8190] OF BOOLEAN at 0200h
  TypeId range = NewType(SubrangeKind);
  TypeTable[range].BaseType = IntegerType;
  TypeTable[range].Low = 0;
  TypeTable[range].High = 8190;
  TypeId arr = NewType(ArrayKind);
  TypeTable[arr].IndexType = range;
  TypeTable[arr].BaseType = BooleanType;
  Bytes code = Emitted([arr] {
    PushVarPtr(0x0200, GlobalScope, 0);
    LoadGlobal(K, IntegerType);
    IndexArray(arr);
    PushConst(0);
    Store(BooleanType);
  });
  EXPECT_TRUE(NoStackMachine(code)) << HexBytes(code);
  EXPECT_LE(code.size(), 10u);  // the index into a register, one byte store
  EXPECT_TRUE(ContainsBytes(code, {0xC6}));
}

// The callee's level decides who releases the alignment word: an -O
// routine's return does, a plain routine's caller pops it. A routine of
// the program block ignores its static link, so any four bytes do.
TEST_F(OptCodegenTest, CallFollowsTheCalleesLevel) {
  CodeSize = 0x100;
  EXPECT_EQ(Emitted([] { CallRoutine(0x200, 0, true); }), Bytes({0x66, 0x55, 0x50, 0xE8, 0xFA, 0x00}));
  EXPECT_EQ(Emitted([] { CallRoutine(0x200, 0, false); }), Bytes({0x66, 0x55, 0x50, 0xE8, 0xF4, 0x00, 0x58}));
}

TEST_F(OptCodegenTest, PlainModeIsUntouched) {
  OptimizeCode = false;
  Bytes code = Emitted([] { PushConst(5); });
  EXPECT_EQ(code, Bytes({0x66, 0x68, 5, 0, 0, 0}));
}

}  // namespace
