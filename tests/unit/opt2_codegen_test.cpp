// The shapes that -O2 adds to -O's: AND, OR and NOT of relations in a
// condition as a chain of compares and conditional jumps, with no -1/0
// made, unless the right operand holds something that must run (a call, a
// check, a division), when the code is -O's. Each sequence is compiled in
// both passes, as the compiler does, since the first pass finds out what a
// right operand holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/checks.h"
#include "codegen/items.h"
#include "codegen/ops.h"
#include "scanner/tokens.h"
#include "symbols/predefined.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Opt2CodegenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    OptimizeCode = OptimizeMore = RuntimeChecks = false;
    FreeIdentTable();
  }

  // The code of f's second pass, with -O2 (more) or -O.
  template <class F>
  Bytes Compiled(bool more, F f) {
    OptimizeCode = true;
    OptimizeMore = more;
    Bytes code;
    for (int pass = 1; pass <= 2; ++pass) {
      if (pass == 2) FreeIdentTable();
      EnterProgramBlock(pass);
      ResetItems();
      int32_t start = CodeSize;
      f();
      FlushItems();
      code = CodeBytes(start, CodeSize);
    }
    return code;
  }
};

bool Contains(const Bytes& code, const Bytes& part) {
  return std::search(code.begin(), code.end(), part.begin(), part.end()) != code.end();
}

// A SETcc of any condition.
bool MakesMinusOneOrZero(const Bytes& code) {
  for (size_t i = 0; i + 1 < code.size(); ++i)
    if (code[i] == 0x0F && (code[i + 1] & 0xF0) == 0x90) return true;
  return false;
}

int ConditionalNearJumps(const Bytes& code) {
  int n = 0;
  for (size_t i = 0; i + 1 < code.size(); ++i)
    if (code[i] == 0x0F && (code[i + 1] & 0xF0) == 0x80) ++n;
  return n;
}

std::string Hex(const Bytes& code) {
  std::string s;
  char buf[4];
  for (uint8_t b : code) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  return s;
}

constexpr int32_t K = 0x0120, M = 0x0124;

void Compare(int32_t address, uint8_t op, int32_t value) {
  PushVarPtr(address, GlobalScope, 0);
  DerefPtr(IntegerType);
  PushConst(value);
  Relation(op, IntegerType);
}

void And(void (*right)()) {
  BooleanRightOperand(TokAnd);
  right();
  BinaryOp(TokAnd, BooleanType);
}

void Or(void (*right)()) {
  BooleanRightOperand(TokOr);
  right();
  BinaryOp(TokOr, BooleanType);
}

void IfThen(void (*condition)()) {
  condition();
  JumpIfFalse();
  PushVarPtr(M, GlobalScope, 0);
  IncDec(PredefInc, 4);
  ResolveJump();
}

TEST_F(Opt2CodegenTest, AndOfRelationsIsACompareChain) {
  // IF (k > 3) AND (k < 8) THEN INC(m)
  auto condition = [] {
    Compare(K, TokGreater, 3);
    And([] { Compare(K, TokLess, 8); });
  };
  Bytes code = Compiled(true, [&] { IfThen(condition); });
  EXPECT_FALSE(MakesMinusOneOrZero(code)) << Hex(code);
  EXPECT_FALSE(Contains(code, {0x66, 0x23})) << Hex(code);  // no AND of two values
  EXPECT_TRUE(Contains(code, {0x0F, 0x8E})) << Hex(code);   // jle: k > 3 fails
  EXPECT_TRUE(Contains(code, {0x0F, 0x8D})) << Hex(code);   // jge: k < 8 fails
  EXPECT_EQ(ConditionalNearJumps(code), 2) << Hex(code);
  // Both jumps go past INC(m), to the end.
  int32_t end = static_cast<int32_t>(code.size());
  for (size_t i = 0; i + 3 < code.size(); ++i) {
    if (code[i] == 0x0F && (code[i + 1] & 0xF0) == 0x80) {
      EXPECT_EQ(static_cast<int32_t>(i) + 4 + static_cast<int16_t>(code[i + 2] | code[i + 3] << 8), end);
    }
  }
  Bytes o = Compiled(false, [&] { IfThen(condition); });
  EXPECT_TRUE(MakesMinusOneOrZero(o));
  EXPECT_LT(code.size(), o.size());
}

TEST_F(Opt2CodegenTest, NotOfOrAndUntilAreJumps) {
  // IF NOT ((k = 1) OR (k = 2)) THEN INC(m)
  Bytes code = Compiled(true, [] {
    IfThen([] {
      Compare(K, TokEq, 1);
      Or([] { Compare(K, TokEq, 2); });
      UnaryOp(TokNot, BooleanType);
    });
  });
  EXPECT_FALSE(MakesMinusOneOrZero(code)) << Hex(code);
  EXPECT_EQ(ConditionalNearJumps(code), 2) << Hex(code);
  // REPEAT INC(m) UNTIL (m > 9) OR (k < 0)
  Bytes until = Compiled(true, [] {
    LoopStart();
    PushVarPtr(M, GlobalScope, 0);
    IncDec(PredefInc, 4);
    Compare(M, TokGreater, 9);
    Or([] { Compare(K, TokLess, 0); });
    JumpBackIfFalse();
  });
  EXPECT_FALSE(MakesMinusOneOrZero(until)) << Hex(until);
}

TEST_F(Opt2CodegenTest, RightOperandThatMustRunKeepsOsCode) {
  // IF (k > 3) AND (F(k) > 0): the call runs whatever k is.
  auto call = [] {
    IfThen([] {
      Compare(K, TokGreater, 3);
      And([] {
        PushVarPtr(K, GlobalScope, 0);
        DerefPtr(IntegerType);
        CallRoutine(0x40, 0, true);
        PushFromEDX();
        PushConst(0);
        Relation(TokGreater, IntegerType);
      });
    });
  };
  Bytes code = Compiled(true, call);
  EXPECT_EQ(code, Compiled(false, call)) << Hex(code);
  EXPECT_TRUE(MakesMinusOneOrZero(code));
  // (k > 3) AND (m DIV k > 0): the division may fault.
  auto division = [] {
    IfThen([] {
      Compare(K, TokGreater, 3);
      And([] {
        PushVarPtr(M, GlobalScope, 0);
        DerefPtr(IntegerType);
        PushVarPtr(K, GlobalScope, 0);
        DerefPtr(IntegerType);
        BinaryOp(TokDiv, IntegerType);
        PushConst(0);
        Relation(TokGreater, IntegerType);
      });
    });
  };
  code = Compiled(true, division);
  EXPECT_EQ(code, Compiled(false, division)) << Hex(code);
}

TEST_F(Opt2CodegenTest, ConditionStoredIsMinusOneOrZero) {
  // b := (k > 3) AND (k < 8): the item beneath keeps -O's code.
  auto store = [] {
    PushVarPtr(M, GlobalScope, 0);
    Compare(K, TokGreater, 3);
    And([] { Compare(K, TokLess, 8); });
    Store(BooleanType);
  };
  Bytes code = Compiled(true, store);
  EXPECT_EQ(code, Compiled(false, store)) << Hex(code);
}

// CASE k OF labels[0]: INC(m); labels[1]: INC(m); ... END
template <size_t N>
void CaseOf(const int32_t (&labels)[N]) {
  PushVarPtr(K, GlobalScope, 0);
  DerefPtr(IntegerType);
  CaseSelector();
  for (int32_t v : labels) {
    CaseLabel(v);
    CaseBranchTest();
    PushVarPtr(M, GlobalScope, 0);
    IncDec(PredefInc, 4);
    CaseBranchEnd();
  }
  ResolveCaseExits(static_cast<int>(N));
}

TEST_F(Opt2CodegenTest, DenseCaseIsAJumpTable) {
  static const int32_t dense[] = {3, 4, 5, 6, 8, 9};
  Bytes code = Compiled(true, [] { CaseOf(dense); });
  EXPECT_TRUE(Contains(code, {0x2E, 0xFF, 0xA7})) << Hex(code);  // jmp word cs:[bx+table]
  EXPECT_FALSE(Contains(code, {0x66, 0x83, 0xF9, 0x04})) << Hex(code);  // no cmp ecx,4
  // Sparse labels are a compare chain whose tests each jump once, to the
  // next test when they fail: no "je +3" over a jump.
  static const int32_t sparse[] = {3, 300, 3000, 30000};
  Bytes chain = Compiled(true, [] { CaseOf(sparse); });
  EXPECT_FALSE(Contains(chain, {0x2E, 0xFF, 0xA7})) << Hex(chain);
  EXPECT_FALSE(Contains(chain, {0x74, 0x03})) << Hex(chain);
  EXPECT_TRUE(Contains(chain, {0x0F, 0x85})) << Hex(chain);  // jne to the next test
  Bytes o = Compiled(false, [] { CaseOf(sparse); });
  EXPECT_TRUE(Contains(o, {0x74, 0x03}));
  EXPECT_EQ(chain.size() + 4 * 1, o.size());  // one byte less for each of the four tests
}

TEST_F(Opt2CodegenTest, WhileTestsAtTheBottom) {
  // WHILE k < 10 DO INC(m): the test is repeated after the body, whose
  // jump back is that test's jl.
  auto loop = [](void (*condition)()) {
    LoopStart();
    condition();
    JumpIfFalse();
    PushVarPtr(M, GlobalScope, 0);
    IncDec(PredefInc, 4);
    WhileEnd();
  };
  Bytes code = Compiled(true, [&] { loop([] { Compare(K, TokLess, 10); }); });
  Bytes test = {0x66, 0x83, 0x3E, 0x20, 0x01, 0x0A};  // cmp dword [k],10
  auto first = std::search(code.begin(), code.end(), test.begin(), test.end());
  ASSERT_NE(first, code.end()) << Hex(code);
  EXPECT_NE(std::search(first + 1, code.end(), test.begin(), test.end()), code.end()) << Hex(code);
  ASSERT_GE(code.size(), 4u);
  EXPECT_EQ(code[code.size() - 4], 0x0F) << Hex(code);  // jl back into the body
  EXPECT_EQ(code[code.size() - 3], 0x8C) << Hex(code);
  EXPECT_FALSE(Contains(code, {0xEB})) << Hex(code);
  // A condition that calls stays at the top.
  Bytes calls = Compiled(true, [&] {
    loop([] {
      CallRoutine(0x40, 0, true);
      PushFromEDX();
      PushConst(0);
      Relation(TokGreater, IntegerType);
    });
  });
  EXPECT_EQ(calls, Compiled(false, [&] {
    loop([] {
      CallRoutine(0x40, 0, true);
      PushFromEDX();
      PushConst(0);
      Relation(TokGreater, IntegerType);
    });
  })) << Hex(calls);
}

TEST_F(Opt2CodegenTest, ConstantIndexOffsetIsInTheDisplacement) {
  // m := a[k + 1], a: ARRAY [1..10] OF INTEGER at 0200h
  auto element = [](int32_t offset) {
    uint8_t range = NewType(SubrangeKind);
    TypeTable[range].BaseType = IntegerType;
    TypeTable[range].Low = 1;
    TypeTable[range].High = 10;
    uint8_t arr = NewType(ArrayKind);
    TypeTable[arr].IndexType = range;
    TypeTable[arr].BaseType = IntegerType;
    PushVarPtr(M, GlobalScope, 0);
    PushVarPtr(0x0200, GlobalScope, 0);
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(IntegerType);
    PushConst(offset);
    BinaryOp(TokPlus, IntegerType);
    IndexArray(arr);
    DerefPtr(IntegerType);
    Store(IntegerType);
  };
  Bytes code = Compiled(true, [&] { element(1); });
  // The index register straight from k, the element at 0200h - 4 + 4.
  EXPECT_TRUE(Contains(code, {0x8B, 0x36, 0x20, 0x01}) || Contains(code, {0x8B, 0x1E, 0x20, 0x01})) << Hex(code);
  EXPECT_TRUE(Contains(code, {0x00, 0x02})) << Hex(code);
  EXPECT_FALSE(Contains(code, {0x66, 0x40})) << Hex(code);  // no inc eax
  EXPECT_LT(code.size(), Compiled(false, [&] { element(1); }).size());
  // k - 3: 0200h - 4 - 12.
  EXPECT_TRUE(Contains(Compiled(true, [&] { element(-3); }), {0xF0, 0x01}));
}

TEST_F(Opt2CodegenTest, NarrowVariablesAreComparedInMemory) {
  // IF c < 'A' THEN INC(m): cmp byte [c],41h; jae past, no widening load.
  Bytes code = Compiled(true, [] {
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(CharType);
    PushConst('A');
    Relation(TokLess, CharType);
    JumpIfFalse();
    ResolveJump();
  });
  EXPECT_TRUE(Contains(code, {0x80, 0x3E, 0x20, 0x01, 0x41})) << Hex(code);
  EXPECT_TRUE(Contains(code, {0x0F, 0x83})) << Hex(code);  // jae: without sign
  EXPECT_FALSE(Contains(code, {0x0F, 0xB6})) << Hex(code);
  // A SHORTINT keeps the signed jump; a constant outside its range keeps -O's code.
  Bytes shortint = Compiled(true, [] {
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(ShortIntType);
    PushConst(-5);
    Relation(TokLess, ShortIntType);
    JumpIfFalse();
    ResolveJump();
  });
  EXPECT_TRUE(Contains(shortint, {0x80, 0x3E, 0x20, 0x01, 0xFB})) << Hex(shortint);
  EXPECT_TRUE(Contains(shortint, {0x0F, 0x8D})) << Hex(shortint);  // jge
  auto outside = [] {
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(ShortIntType);
    PushConst(300);
    Relation(TokLess, ShortIntType);
    JumpIfFalse();
    ResolveJump();
  };
  EXPECT_EQ(Compiled(true, outside), Compiled(false, outside));
}

}  // namespace
