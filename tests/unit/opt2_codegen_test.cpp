// The shapes that -O2 adds to -O's: AND, OR and NOT of relations in a
// condition as a chain of compares and conditional jumps, with no -1/0
// made, unless the right operand holds something that must run (a call, a
// check, a division), when the code is -O's. Each sequence is compiled in
// both passes, as the compiler does, since the first pass finds out what a
// right operand holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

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

// A SETcc of any condition.
bool MakesMinusOneOrZero(const Bytes& code) {
  for (size_t i = 0; i + 1 < code.size(); ++i)
    if (code[i] == 0x0F && (code[i + 1] & 0xF0) == 0x90) return true;
  return false;
}

// A call of a routine nested in the current one: it takes its static link
// as under -O, so that only the condition's code differs between the two.
void CallNested(int32_t address) {
  ++BlockStackTop;
  BlockStack[BlockStackTop] = BlockStack[BlockStackTop - 1];
  CallRoutine(address, 0, true);
  --BlockStackTop;
}

int ConditionalNearJumps(const Bytes& code) {
  int n = 0;
  for (size_t i = 0; i + 1 < code.size(); ++i)
    if (code[i] == 0x0F && (code[i + 1] & 0xF0) == 0x80) ++n;
  return n;
}

// ARRAY [low..high] OF element.
TypeId ArrayType(int32_t low, int32_t high, TypeId element) {
  TypeId range = NewType(SubrangeKind);
  TypeTable[range].BaseType = IntegerType;
  TypeTable[range].Low = low;
  TypeTable[range].High = high;
  TypeId arr = NewType(ArrayKind);
  TypeTable[arr].IndexType = range;
  TypeTable[arr].BaseType = element;
  return arr;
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
  EXPECT_FALSE(MakesMinusOneOrZero(code)) << HexBytes(code);
  EXPECT_FALSE(ContainsBytes(code, {0x66, 0x23})) << HexBytes(code);  // no AND of two values
  EXPECT_TRUE(ContainsBytes(code, {0x0F, 0x8E})) << HexBytes(code);   // jle: k > 3 fails
  EXPECT_TRUE(ContainsBytes(code, {0x0F, 0x8D})) << HexBytes(code);   // jge: k < 8 fails
  EXPECT_EQ(ConditionalNearJumps(code), 2) << HexBytes(code);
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
  EXPECT_FALSE(MakesMinusOneOrZero(code)) << HexBytes(code);
  EXPECT_EQ(ConditionalNearJumps(code), 2) << HexBytes(code);
  // REPEAT INC(m) UNTIL (m > 9) OR (k < 0)
  Bytes until = Compiled(true, [] {
    LoopStart();
    PushVarPtr(M, GlobalScope, 0);
    IncDec(PredefInc, 4);
    Compare(M, TokGreater, 9);
    Or([] { Compare(K, TokLess, 0); });
    JumpBackIfFalse();
  });
  EXPECT_FALSE(MakesMinusOneOrZero(until)) << HexBytes(until);
}

TEST_F(Opt2CodegenTest, RightOperandThatMustRunKeepsOsCode) {
  // IF (k > 3) AND (F(k) > 0): the call runs whatever k is.
  auto call = [] {
    IfThen([] {
      Compare(K, TokGreater, 3);
      And([] {
        PushVarPtr(K, GlobalScope, 0);
        DerefPtr(IntegerType);
        CallNested(0x40);
        PushFromEDX();
        PushConst(0);
        Relation(TokGreater, IntegerType);
      });
    });
  };
  Bytes code = Compiled(true, call);
  EXPECT_EQ(code, Compiled(false, call)) << HexBytes(code);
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
  EXPECT_EQ(code, Compiled(false, division)) << HexBytes(code);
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
  EXPECT_EQ(code, Compiled(false, store)) << HexBytes(code);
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
  EXPECT_TRUE(ContainsBytes(code, {0x2E, 0xFF, 0xA7})) << HexBytes(code);  // jmp word cs:[bx+table]
  EXPECT_FALSE(ContainsBytes(code, {0x66, 0x83, 0xF9, 0x04})) << HexBytes(code);  // no cmp ecx,4
  // Sparse labels are a compare chain whose tests each jump once, to the
  // next test when they fail: no "je +3" over a jump.
  static const int32_t sparse[] = {3, 300, 3000, 30000};
  Bytes chain = Compiled(true, [] { CaseOf(sparse); });
  EXPECT_FALSE(ContainsBytes(chain, {0x2E, 0xFF, 0xA7})) << HexBytes(chain);
  EXPECT_FALSE(ContainsBytes(chain, {0x74, 0x03})) << HexBytes(chain);
  EXPECT_TRUE(ContainsBytes(chain, {0x0F, 0x85})) << HexBytes(chain);  // jne to the next test
  Bytes o = Compiled(false, [] { CaseOf(sparse); });
  EXPECT_TRUE(ContainsBytes(o, {0x74, 0x03}));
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
  ASSERT_NE(first, code.end()) << HexBytes(code);
  EXPECT_NE(std::search(first + 1, code.end(), test.begin(), test.end()), code.end()) << HexBytes(code);
  ASSERT_GE(code.size(), 4u);
  EXPECT_EQ(code[code.size() - 4], 0x0F) << HexBytes(code);  // jl back into the body
  EXPECT_EQ(code[code.size() - 3], 0x8C) << HexBytes(code);
  EXPECT_FALSE(ContainsBytes(code, {0xEB})) << HexBytes(code);
  // A condition that calls stays at the top.
  Bytes calls = Compiled(true, [&] {
    loop([] {
      CallNested(0x40);
      PushFromEDX();
      PushConst(0);
      Relation(TokGreater, IntegerType);
    });
  });
  EXPECT_EQ(calls, Compiled(false, [&] {
    loop([] {
      CallNested(0x40);
      PushFromEDX();
      PushConst(0);
      Relation(TokGreater, IntegerType);
    });
  })) << HexBytes(calls);
}

TEST_F(Opt2CodegenTest, ConstantIndexOffsetIsInTheDisplacement) {
  // m := a[k + 1], a: ARRAY [1..10] OF INTEGER at 0200h
  auto element = [](int32_t offset) {
    TypeId arr = ArrayType(1, 10, IntegerType);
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
  EXPECT_TRUE(ContainsBytes(code, {0x8B, 0x36, 0x20, 0x01}) || ContainsBytes(code, {0x8B, 0x1E, 0x20, 0x01})) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x00, 0x02})) << HexBytes(code);
  EXPECT_FALSE(ContainsBytes(code, {0x66, 0x40})) << HexBytes(code);  // no inc eax
  EXPECT_LT(code.size(), Compiled(false, [&] { element(1); }).size());
  // k - 3: 0200h - 4 - 12.
  EXPECT_TRUE(ContainsBytes(Compiled(true, [&] { element(-3); }), {0xF0, 0x01}));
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
  EXPECT_TRUE(ContainsBytes(code, {0x80, 0x3E, 0x20, 0x01, 0x41})) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x0F, 0x83})) << HexBytes(code);  // jae: without sign
  EXPECT_FALSE(ContainsBytes(code, {0x0F, 0xB6})) << HexBytes(code);
  // A SHORTINT keeps the signed jump; a constant outside its range keeps -O's code.
  Bytes shortint = Compiled(true, [] {
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(ShortIntType);
    PushConst(-5);
    Relation(TokLess, ShortIntType);
    JumpIfFalse();
    ResolveJump();
  });
  EXPECT_TRUE(ContainsBytes(shortint, {0x80, 0x3E, 0x20, 0x01, 0xFB})) << HexBytes(shortint);
  EXPECT_TRUE(ContainsBytes(shortint, {0x0F, 0x8D})) << HexBytes(shortint);  // jge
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

// ARRAY [1..10] OF INTEGER, and a pushed element a[k + offset] of the one
// at `array` (global, or in this routine's frame when local).
TypeId IntArray() { return ArrayType(1, 10, IntegerType); }

void Element(TypeId arr, int32_t array, bool local, int32_t offset) {
  PushVarPtr(array, local ? LocalScope : GlobalScope, 0);
  PushVarPtr(K, GlobalScope, 0);
  DerefPtr(IntegerType);
  if (offset) {
    PushConst(offset);
    BinaryOp(TokPlus, IntegerType);
  }
  IndexArray(arr);
}

// The loads of k into an index register: mov bx,[k] or mov si,[k].
int IndexLoads(const Bytes& code) {
  int n = 0;
  for (size_t i = 0; i + 3 < code.size(); ++i)
    if (code[i] == 0x8B && (code[i + 1] == 0x1E || code[i + 1] == 0x36) && code[i + 2] == (K & 0xFF) &&
        code[i + 3] == (K >> 8))
      ++n;
  return n;
}

TEST_F(Opt2CodegenTest, ElementsOfOneIndexShareItsRegister) {
  // IF a[k] > a[k + 1] THEN INC(m), a at 0200h: k is loaded and scaled once,
  // the second element is 4 bytes further in the displacement.
  auto compare = [] {
    TypeId arr = IntArray();
    Element(arr, 0x0200, false, 0);
    DerefPtr(IntegerType);
    Element(arr, 0x0200, false, 1);
    DerefPtr(IntegerType);
    Relation(TokGreater, IntegerType);
    JumpIfFalse();
    PushVarPtr(M, GlobalScope, 0);
    IncDec(PredefInc, 4);
    ResolveJump();
  };
  Bytes code = Compiled(true, compare);
  EXPECT_EQ(IndexLoads(code), 1) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x3B, 0x87, 0xFC, 0x01}) || ContainsBytes(code, {0x66, 0x3B, 0x84, 0xFC, 0x01}) ||
              ContainsBytes(code, {0x66, 0x39, 0x87, 0xFC, 0x01}) || ContainsBytes(code, {0x66, 0x39, 0x84, 0xFC, 0x01}) ||
              ContainsBytes(code, {0x66, 0x3B, 0x87, 0x00, 0x02}) || ContainsBytes(code, {0x66, 0x3B, 0x84, 0x00, 0x02}))
      << HexBytes(code);
  EXPECT_LT(code.size(), Compiled(false, compare).size());

  // stack[k] := stack[k] + stack[k + 1] in this routine's frame: one load
  // of k into SI; the sum is stored through [bp+si-...] with nothing pushed.
  auto sum = [] {
    TypeId arr = IntArray();
    Element(arr, -0x40, true, 0);
    Element(arr, -0x40, true, 0);
    DerefPtr(IntegerType);
    Element(arr, -0x40, true, 1);
    DerefPtr(IntegerType);
    BinaryOp(TokPlus, IntegerType);
    Store(IntegerType);
  };
  code = Compiled(true, sum);
  EXPECT_EQ(IndexLoads(code), 1) << HexBytes(code);
  EXPECT_FALSE(ContainsBytes(code, {0x16})) << HexBytes(code);  // no push ss
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x89, 0x42, 0xBC})) << HexBytes(code);  // mov [bp+si-44h],eax
  EXPECT_LT(code.size(), Compiled(false, sum).size());
}

TEST_F(Opt2CodegenTest, IndexRegisterIsNotTakenAgainAcrossAStoreOrACall) {
  TypeId arr = 0;
  // a[k] := 1; m := a[k + 1]: two statements, two loads of k.
  Bytes stores = Compiled(true, [&] {
    arr = IntArray();
    Element(arr, 0x0200, false, 0);
    PushConst(1);
    Store(IntegerType);
    PushVarPtr(M, GlobalScope, 0);
    Element(arr, 0x0200, false, 1);
    DerefPtr(IntegerType);
    Store(IntegerType);
  });
  EXPECT_EQ(IndexLoads(stores), 2) << HexBytes(stores);
  // m := a[k] + f + a[k]: the call may change k, so the second element
  // loads it again.
  Bytes call = Compiled(true, [&] {
    arr = IntArray();
    PushVarPtr(M, GlobalScope, 0);
    Element(arr, 0x0200, false, 0);
    DerefPtr(IntegerType);
    CallRoutine(0x40, 0, true);
    BinaryOp(TokPlus, IntegerType);
    Element(arr, 0x0200, false, 0);
    DerefPtr(IntegerType);
    BinaryOp(TokPlus, IntegerType);
    Store(IntegerType);
  });
  EXPECT_EQ(IndexLoads(call), 2) << HexBytes(call);
}

TEST_F(Opt2CodegenTest, VariableIsStoredAfterItsValue) {
  // m := k + f: with the address of m pushed first, the call flushes it to
  // the stack (push ds; push m) and the store pops it into ES:SI; stored
  // after the value, it is never pushed.
  auto value = [] {
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(IntegerType);
    CallRoutine(0x40, 0, true);
    BinaryOp(TokPlus, IntegerType);
  };
  Bytes after = Compiled(true, [&] {
    value();
    StoreVariable(M, GlobalScope, IntegerType);
  });
  // mov [m],r32 and mov [bp-4],r32 of a value register.
  auto storesTo = [](const Bytes& code, uint8_t modrm, Bytes disp) {
    for (uint8_t r : {AX, CX, DX}) {
      Bytes b = {0x66, 0x89, static_cast<uint8_t>(modrm + 8 * r)};
      b.insert(b.end(), disp.begin(), disp.end());
      if (ContainsBytes(code, b)) return true;
    }
    return false;
  };
  EXPECT_TRUE(storesTo(after, 0x06, {M & 0xFF, M >> 8})) << HexBytes(after);
  EXPECT_FALSE(ContainsBytes(after, {0x1E, 0x68, M & 0xFF, M >> 8})) << HexBytes(after);       // no push ds; push m
  Bytes before = Compiled(true, [&] {
    PushVarPtr(M, GlobalScope, 0);
    value();
    Store(IntegerType);
  });
  EXPECT_TRUE(ContainsBytes(before, {0x1E, 0x68, M & 0xFF, M >> 8})) << HexBytes(before);
  EXPECT_LT(after.size(), before.size());
  // In this routine's frame: mov [bp-4],eax, and no push ss.
  Bytes local = Compiled(true, [&] {
    value();
    StoreVariable(-4, LocalScope, IntegerType);
  });
  EXPECT_TRUE(storesTo(local, 0x46, {0xFC})) << HexBytes(local);
  EXPECT_FALSE(ContainsBytes(local, {0x16})) << HexBytes(local);
}

TEST_F(Opt2CodegenTest, FrameElementTargetLeavesSIToTheValue) {
  // la[k] := lb[j], both in the frame, where only SI can index: the
  // target's address moves to BX (lea bx,[bp+si-40h]) instead of being
  // pushed, and the value is stored through ss:[bx].
  constexpr int32_t J = 0x0128;
  auto assign = [] {
    TypeId arr = IntArray();
    Element(arr, -0x40, true, 0);
    PushVarPtr(-0x80, LocalScope, 0);
    PushVarPtr(J, GlobalScope, 0);
    DerefPtr(IntegerType);
    IndexArray(arr);
    DerefPtr(IntegerType);
    Store(IntegerType);
  };
  Bytes code = Compiled(true, assign);
  EXPECT_TRUE(ContainsBytes(code, {0x8D, 0x5A, 0xBC})) << HexBytes(code);        // lea bx,[bp+si-44h]
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x36, 0x89, 0x07})) << HexBytes(code);  // mov ss:[bx],eax
  EXPECT_FALSE(ContainsBytes(code, {0x16})) << HexBytes(code);                   // no push ss
  Bytes o = Compiled(false, assign);
  EXPECT_TRUE(ContainsBytes(o, {0x16})) << HexBytes(o);
  EXPECT_LT(code.size(), o.size());
}

// Runs f as if in the block nested depth levels below the program's.
template <class F>
void AtDepth(int depth, F f) {
  int top = BlockStackTop;
  for (int i = 0; i < depth; ++i, ++BlockStackTop) BlockStack[BlockStackTop + 1] = BlockStack[BlockStackTop];
  f();
  BlockStackTop = top;
}

TEST_F(Opt2CodegenTest, ProgramLevelRoutinesTakeNoStaticLink) {
  // A routine declared in the program block: from the program, from a
  // routine and from one nested in it, the call is the alignment word and
  // the call.
  struct Case {
    int Depth, LevelDiff;
  } calls[] = {{0, 0}, {1, 1}, {2, 2}};
  for (const Case& c : calls) {
    Bytes code = Compiled(true, [&] { AtDepth(c.Depth, [&] { CallRoutine(0x40, c.LevelDiff, true); }); });
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(code, Bytes({0x50, 0xE8, code.size() > 2 ? code[2] : uint8_t{0}, code.size() > 3 ? code[3] : uint8_t{0}}))
        << c.Depth << ": " << HexBytes(code);
    Bytes o = Compiled(false, [&] { AtDepth(c.Depth, [&] { CallRoutine(0x40, c.LevelDiff, true); }); });
    EXPECT_TRUE(ContainsBytes(o, {0x50, 0xE8})) << HexBytes(o);  // -O keeps the link and the alignment word
  }
  // A nested routine still gets its link: this frame's, or the one the
  // current routine's link names.
  Bytes own = Compiled(true, [] { AtDepth(1, [] { CallRoutine(0x40, 0, true); }); });
  EXPECT_TRUE(ContainsBytes(own, {0x66, 0x55, 0x50, 0xE8})) << HexBytes(own);
  Bytes outer = Compiled(true, [] { AtDepth(2, [] { CallRoutine(0x40, 1, true); }); });
  EXPECT_TRUE(ContainsBytes(outer, {0x8B, 0x76, 0x08, 0x66, 0x56, 0x50, 0xE8})) << HexBytes(outer);
}

TEST_F(Opt2CodegenTest, ProgramLevelRoutinesReturnOnlyTheirArguments) {
  struct Case {
    bool More;
    int Depth;
    int32_t ParamBytes;
    Bytes Ret;
  } cases[] = {
      {true, 1, 8, {0xC2, 0x0A, 0x00}},  {true, 1, 0, {0xC2, 0x02, 0x00}},  // the arguments and the alignment word
      {true, 2, 8, {0xC2, 0x0E, 0x00}},  // nested: the link and the alignment word too
      {false, 1, 8, {0xC2, 0x0E, 0x00}}, {false, 1, 0, {0xC2, 0x06, 0x00}},
  };
  for (const Case& c : cases) {
    Bytes code = Compiled(c.More, [&] { AtDepth(c.Depth, [&] { ReturnFromRoutine(c.ParamBytes); }); });
    EXPECT_EQ(code, c.Ret) << c.More << " " << c.Depth << " " << c.ParamBytes << ": " << HexBytes(code);
  }
}

// The code of a whole program compiled with the built compiler and flags.
Bytes ExecutableOf(const std::string& source, const std::string& flags) {
  ScratchDir dir;
  dir.Write("t.pas", source);
  RunResult r = RunCommand(std::string("\"") + TARN_BINARY + "\" " + flags + " t.pas 2>&1");
  EXPECT_EQ(r.Status, 0) << r.Output;
  std::ifstream in(dir.Path() / "t.exe", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Opt2CodegenTest, FunctionResultThatEndsEveryWayOutStaysInEDX) {
  // Five parameters, so that the return (ret 16h) is the function's own.
  const Bytes loadAndReturn = {0x66, 0x8B, 0x56, 0xFC, 0x66, 0xC9, 0xC2, 0x16, 0x00};  // mov edx,[bp-4]; leave; ret 16h
  const Bytes inEdxReturn = {0x66, 0x89, 0xC2, 0x66, 0xC9, 0xC2, 0x16, 0x00};          // mov edx,eax; leave; ret 16h
  struct Case {
    const char* Body;
    bool InEdx;
  } cases[] = {
      {"IF a < b THEN F := a * c ELSE F := b * d", true},
      {"BEGIN e := a * b; IF e > 0 THEN F := e * c ELSE BEGIN e := e + 1; F := e * d; END END", true},
      {"BEGIN F := 0; IF a < b THEN F := a * c END", false},  // the IF has no ELSE
      {"BEGIN IF a < 0 THEN EXIT; F := a * c END", false},    // EXIT comes with the cell
      {"BEGIN F := a; WHILE RESULT < b DO F := RESULT * c END", false},
      {"CASE a OF 1: F := b * c ELSE F := d * e END", false},
  };
  for (const Case& c : cases) {
    std::string source = std::string("PROGRAM T;\nVAR k: INTEGER;\nFUNCTION F(a, b, c, d, e: INTEGER): INTEGER;\nBEGIN\n") +
                         c.Body + "\nEND;\nBEGIN k := F(1, 2, 3, 4, 5); WRITELN(k) END.\n";
    Bytes o2 = ExecutableOf(source, "-O2");
    EXPECT_EQ(ContainsBytes(o2, inEdxReturn), c.InEdx) << c.Body;
    EXPECT_EQ(ContainsBytes(o2, loadAndReturn), !c.InEdx) << c.Body;
    // -O keeps its cell, with the static link and the alignment word in the return.
    Bytes o = ExecutableOf(source, "-O");
    EXPECT_TRUE(ContainsBytes(o, {0x66, 0x8B, 0x56, 0xFC, 0x66, 0xC9, 0xC2, 0x1A, 0x00})) << c.Body;
  }
}

}  // namespace

// FOR k := 1 TO m DO b[k] := 0, b: ARRAY [1..10] OF CHAR (or `element`)
// at 0200h, with `body` after the store.
void ByteLoop(void (*body)(), TypeId element = CharType) {
  TypeId arr = ArrayType(1, 10, element);
  PushVarPtr(K, GlobalScope, 0);
  PushConst(1);
  PushVarPtr(M, GlobalScope, 0);
  DerefPtr(IntegerType);
  PopToEDX();
  ForInit(K, GlobalScope, IntegerType);
  Store(IntegerType);
  PushFromEDX();
  LoopStart();
  ForTest(K, GlobalScope, IntegerType, false);
  PushVarPtr(0x0200, GlobalScope, 0);
  PushVarPtr(K, GlobalScope, 0);
  DerefPtr(IntegerType);
  IndexArray(arr);
  PushConst(0);
  Store(element);
  body();
  ForEnd(K, GlobalScope, IntegerType, false);
  ForDone();
}

int Count(const Bytes& code, const Bytes& part) {
  int n = 0;
  for (auto i = code.begin(); (i = std::search(i, code.end(), part.begin(), part.end())) != code.end(); ++i) ++n;
  return n;
}

TEST_F(Opt2CodegenTest, ForCounterLivesInEdi) {
  Bytes code = Compiled(true, [] { ByteLoop([] {}); });
  // The counter's cell is written once, at the loop's end, and never read.
  EXPECT_EQ(Count(code, {0x20, 0x01}), 1) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x89, 0x3E, 0x20, 0x01})) << HexBytes(code);  // mov [k],edi
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0xC7, 0xC7, 0x01, 0x00, 0x00, 0x00})) << HexBytes(code);  // mov edi,1
  EXPECT_TRUE(ContainsBytes(code, {0xC6, 0x85, 0xFF, 0x01, 0x00})) << HexBytes(code);  // mov byte [di+01FFh],0
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x36, 0x3B, 0x3F})) << HexBytes(code);        // cmp edi,ss:[bx]
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x67, 0x8D, 0x7F, 0x01})) << HexBytes(code);  // lea edi,[edi+1]
  EXPECT_LT(code.size(), Compiled(false, [] { ByteLoop([] {}); }).size());
  // -O keeps the counter in memory.
  Bytes o = Compiled(false, [] { ByteLoop([] {}); });
  EXPECT_FALSE(ContainsBytes(o, {0x66, 0x89, 0x3E, 0x20, 0x01})) << HexBytes(o);
  EXPECT_TRUE(ContainsBytes(o, {0x66, 0xFF, 0x06, 0x20, 0x01})) << HexBytes(o);  // inc dword [k]
}

TEST_F(Opt2CodegenTest, ForCounterScalesIntoTheIndexInOneInstruction) {
  // b: ARRAY [1..10] OF INTEGER, SMALLINT: lea bx,[edi*4]; lea bx,[edi+edi].
  Bytes ints = Compiled(true, [] { ByteLoop([] {}, IntegerType); });
  EXPECT_TRUE(ContainsBytes(ints, {0x67, 0x8D, 0x1C, 0xBD, 0, 0, 0, 0}) || ContainsBytes(ints, {0x67, 0x8D, 0x34, 0xBD, 0, 0, 0, 0}))
      << HexBytes(ints);
  EXPECT_FALSE(ContainsBytes(ints, {0x8B, 0xDF})) << HexBytes(ints);  // no mov bx,di
  EXPECT_EQ(Count(ints, {0x20, 0x01}), 1) << HexBytes(ints);
  Bytes words = Compiled(true, [] { ByteLoop([] {}, SmallIntType); });
  EXPECT_TRUE(ContainsBytes(words, {0x67, 0x8D, 0x1C, 0x3F}) || ContainsBytes(words, {0x67, 0x8D, 0x34, 0x3F})) << HexBytes(words);
}

TEST_F(Opt2CodegenTest, ForCounterStaysInMemoryBesideCallsAndPointers) {
  // A call in the body, or an access through a pointer (the counter's cell
  // could be read under another name): -O's loop on the cell.
  auto call = [] { CallRoutine(0x40, 0, true); };
  auto pointer = [] {
    PushVarPtr(M, GlobalScope, 0);
    PushVarPtr(0x0300, GlobalScope, 0);
    DerefPtr(PointerType);
    DerefPtr(IntegerType);
    Store(IntegerType);
  };
  for (auto body : {+call, +pointer}) {
    Bytes code = Compiled(true, [&] { ByteLoop(body); });
    EXPECT_FALSE(ContainsBytes(code, {0x66, 0x89, 0x3E, 0x20, 0x01})) << HexBytes(code);
    EXPECT_TRUE(ContainsBytes(code, {0x66, 0xFF, 0x06, 0x20, 0x01})) << HexBytes(code);
    EXPECT_FALSE(ContainsBytes(code, {0x66, 0x67, 0x8D, 0x7F})) << HexBytes(code);
  }
}

TEST_F(Opt2CodegenTest, WhileVariableThatIndexesBytesLivesInEdi) {
  // WHILE b[k] <> #0 DO k := k + 1, b: ARRAY [0..9] OF CHAR at 0200h.
  auto loop = [](bool call) {
    TypeId arr = ArrayType(0, 9, CharType);
    WhileInit();
    LoopStart();
    PushVarPtr(0x0200, GlobalScope, 0);
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(IntegerType);
    IndexArray(arr);
    DerefPtr(CharType);
    PushConst(0);
    Relation(TokNotEq, CharType);
    JumpIfFalse();
    if (call) CallRoutine(0x40, 0, true);
    PushVarPtr(K, GlobalScope, 0);
    PushVarPtr(K, GlobalScope, 0);
    DerefPtr(IntegerType);
    PushConst(1);
    BinaryOp(TokPlus, IntegerType);
    Store(IntegerType);
    WhileEnd();
    WhileDone();
  };
  Bytes code = Compiled(true, [&] { loop(false); });
  // k is read once before the loop and written once after it.
  EXPECT_EQ(Count(code, {0x20, 0x01}), 2) << HexBytes(code);
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x8B, 0x3E, 0x20, 0x01})) << HexBytes(code);  // mov edi,[k]
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0x89, 0x3E, 0x20, 0x01})) << HexBytes(code);  // mov [k],edi
  EXPECT_TRUE(ContainsBytes(code, {0x80, 0xBD, 0x00, 0x02, 0x00})) << HexBytes(code);  // cmp byte [di+0200h],0
  EXPECT_TRUE(ContainsBytes(code, {0x66, 0xFF, 0xC7})) << HexBytes(code);              // inc edi
  // A call in the body: -O's loop on k in memory.
  Bytes calls = Compiled(true, [&] { loop(true); });
  EXPECT_FALSE(ContainsBytes(calls, {0x66, 0x8B, 0x3E, 0x20, 0x01})) << HexBytes(calls);
  EXPECT_TRUE(ContainsBytes(calls, {0x66, 0xFF, 0x06, 0x20, 0x01})) << HexBytes(calls);  // inc dword [k]
}

// -O2 keeps ES:BX from one statement's les bx,[p] for the next p^ in
// straight-line code, and loads p again wherever anything between could
// have changed ES, BX or p. Whole programs are compiled; the library's code
// is the same under -O and -O2, so the difference in les bx,[global] counts
// is the program's.
TEST(Opt2PointerReuse, KeptInAStraightLineOnly) {
  ScratchDir dir;
  auto lesCount = [&](const std::string& between, const char* option) {
    dir.Write("r.pas",
              "program r;\n"
              "type pn = ^n; n = record v: integer; next: pn end;\n"
              "var p, q: pn; x, y: integer;\n"
              "procedure Touch; begin x := x + 1 end;\n"
              "begin new(p); new(q); p^.v := 4; q^.v := 5;\n"
              "x := p^.v;\n" + between + "\ny := p^.v + 1; halt(y) end.\n");
    RunResult c = RunCommand(std::string("\"") + TARN_BINARY + "\" " + option + " r.pas 2>&1");
    EXPECT_EQ(c.Status, 0) << c.Output;
    std::string exe = ReadFile(dir.Path() / "r.exe");
    int n = 0;
    for (size_t i = 0; i + 1 < exe.size(); ++i)
      if (static_cast<uint8_t>(exe[i]) == 0xC4 && static_cast<uint8_t>(exe[i + 1]) == 0x1E) ++n;
    return n;
  };
  struct Case {
    const char* between;
    int saved;  // loads of p that -O2 leaves out
  } cases[] = {
      {"", 1},                        // y := p^.v right after x := p^.v
      {"y := x + 2;", 1},             // a statement on other cells
      {"if x = 4 then x := 6;", 0},   // the IF's join is a label
      {"if x = 4 then x := p^.v;", 1},  // its body follows the test straight on
      {"if x = 4 then Touch else x := p^.v;", 0},
      {"Touch;", 0},                  // a call
      {"q^.v := 7;", 0},              // a store through a pointer
      {"p := q;", 0},                 // a store to the variable
      {"inc(p^.v);", 1},              // INC takes p again; its store through ES ends it
      {"inc(p^.v); y := 0;", 1},
      {"with p^ do v := 2;", 0},
  };
  for (const Case& c : cases) {
    int o = lesCount(c.between, "-O"), o2 = lesCount(c.between, "-O2");
    EXPECT_EQ(o2, o - c.saved) << c.between;
  }
}
