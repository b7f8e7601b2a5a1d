// Identifier and type tables, the built-in entries and constant folding.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "parser/parser.h"
#include "test_support.h"

namespace {

ShortName N(const char* s) { return ShortName(s, std::strlen(s)); }

class SymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterProgramBlock(1); }
  // Fold leaves its source open, so it is closed here.
  void TearDown() override {
    CloseSource();
    FreeIdentTable();
  }
  // Only the nesting changes; the local and parameter sizes keep their values, so a test that
  // checks addresses sets them to zero itself.
  void OpenBlock(uint8_t block) {
    ++BlockStackTop;
    BlockStack[BlockStackTop] = block;
  }
  // Entries come off newest first, which works because a block's own declarations are all newer
  // than those around it. The pop must come last, since CurrentBlock() still has to name the
  // closing block for both removals.
  void CloseBlock() {
    while (NewestIdent() && NewestIdent()->Block == CurrentBlock()) RemoveNewestIdent();
    ReleaseBlockTypes(CurrentBlock());
    --BlockStackTop;
  }
  // A params of 0 declares a plain variable; otherwise it is the routine's total number of
  // parameters, which the first parameter's address depends on. The zero passed as the value is
  // replaced by the address that the declaration allots.
  void Var(const char* name, TypeId type, int params = 0) {
    DeclareIdent(N(name), VariableIdent, params, type, ValuePassing, 0, 0, 0);
  }
  // The tables are set up anew, so nothing a test declared earlier may be relied on here. The
  // added semicolon gives the parser a token to stop at; without it, reading past the expression
  // would end in "Unexpected end of program".
  ConstValue Fold(const std::string& text) {
    EnterProgramBlock(1);
    OpenText(dir_, text + " ;");
    NextToken();
    ConstValue c;
    ParseConstExpression(c);
    return c;
  }
  std::string FoldError(const std::string& text) {
    return ErrorOf([&] { Fold(text); });
  }
  ScratchDir dir_;
};

TEST_F(SymbolsTest, BuiltInTables) {
  EXPECT_EQ(NumTypes, 14);  // STRING's index, BYTE, WORD and FILE after the ten
  EXPECT_EQ(TypeSize(GetIdent("BYTE")->DataType), 1);
  EXPECT_EQ(TypeSize(GetIdent("WORD")->DataType), 2);
  EXPECT_EQ(HighBound(GetIdent("WORD")->DataType), 65535);
  EXPECT_EQ(GetIdent("LONGINT")->DataType, IntegerType);
  // 80 characters and the zero byte.
  EXPECT_EQ(TypeSize(StringType), 81);
  EXPECT_EQ(GetIdent("TRUE")->Value, -1);
  EXPECT_EQ(GetIdent("SQRT")->PredefProcNum, 29);
  EXPECT_EQ(GetIdent("INTR")->PredefProcNum, 12);
  EXPECT_EQ(GetIdent("INP")->Kind, ProcedureIdent);
  EXPECT_EQ(GetIdent("STRING")->DataType, StringType);
  EXPECT_EQ(TypeTable[StringIndexType].Block, 1);
  EXPECT_EQ(TypeTable[GetIdent("FILE")->DataType].Kind, FileKind);
  EXPECT_EQ(TypeSize(GetIdent("FILE")->DataType), 4);
  EXPECT_EQ(NewType(RecordKind), 15);  // the first declared type
}

// The built-in names lie in the program's own block, so redeclaring WRITE there is a duplicate,
// while an inner block may hide it.
TEST_F(SymbolsTest, ScopeHidingAndDuplicates) {
  Var("X", IntegerType);
  EXPECT_EQ(ErrorOf([] { DeclareIdent(N("X"), VariableIdent, 0, CharType, ValuePassing, 0, 0, 0); }),
            "t.pas(0): Duplicate identifier: X");
  EnterProgramBlock(1);  // the error released the tables
  EXPECT_EQ(ErrorOf([] { DeclareIdent(N("WRITE"), VariableIdent, 0, CharType, ValuePassing, 0, 0, 0); }),
            "t.pas(0): Duplicate identifier: WRITE");
  EnterProgramBlock(1);
  Var("X", IntegerType);
  OpenBlock(2);
  Var("X", CharType);
  DeclareIdent(N("WRITE"), ProcedureIdent, 0, 0, ValuePassing, 0, 0, 0);  // hides the built-in
  EXPECT_EQ(GetIdent("X")->DataType, CharType);
  EXPECT_EQ(GetIdent("WRITE")->PredefProcNum, 0);
  OpenBlock(3);
  // Block 3 has no X, so the nearest enclosing one, block 2's CHAR, is found and not the
  // program's.
  EXPECT_EQ(GetIdent("X")->DataType, CharType);
  CloseBlock();
  CloseBlock();
  EXPECT_EQ(GetIdent("X")->DataType, IntegerType);
  EXPECT_EQ(GetIdent("WRITE")->PredefProcNum, 4);
  // The message shows the name as stored, cut from 20 letters to 16.
  EXPECT_EQ(ErrorOf([] { GetIdent("ABCDEFGHIJKLMNOPQRST"); }), "t.pas(0): Unknown identifier: ABCDEFGHIJKLMNOP");
}

TEST_F(SymbolsTest, HashCollisionsAreToldApartByName) {
  // Two names of one 32-bit FNV-1a hash, found by a search over five
  // letters and digits: the same bucket and the same hash.
  ShortName a = N("AN64Z"), b = N("ARIHE");
  // Were the hashes different, the lookups below would pass without ever comparing names.
  ASSERT_EQ(IdentHash(a), IdentHash(b));
  DeclareIdent(a, ConstantIdent, 0, IntegerType, ValuePassing, 1, 0, 0);
  DeclareIdent(b, ConstantIdent, 0, IntegerType, ValuePassing, 2, 0, 0);
  EXPECT_EQ(GetIdent(a)->Value, 1);
  EXPECT_EQ(GetIdent(b)->Value, 2);
}

// The lookup as a walk over the whole table, innermost open level first:
// the index must find exactly what it finds.
IdentEntry* WalkTable(const ShortName& name) {
  // Levels go through BlockStack, so an entry whose block is not open is never matched.
  for (int level = BlockStackTop; level >= 1; --level)
    for (IdentEntry* e = NewestIdent(); e; e = e->Next)
      if (e->Block == BlockStack[level] && e->Name == name) return e;
  return nullptr;
}

TEST_F(SymbolsTest, IndexFindsWhatTheTableWalkFinds) {
  // Random declarations, blocks opened and closed and lookups, over names
  // that hide one another; far more entries than the index starts with.
  std::mt19937 random(15);
  std::vector<ShortName> names;
  // 3001 is prime, so the 3000 products leave distinct remainders in scattered order: 1 gives
  // N1917, 2 gives N833.
  for (int i = 0; i < 3000; ++i) names.push_back(ShortName("N" + std::to_string(i * 7919 % 3001)));
  for (const char* builtin : {"WRITE", "INTEGER", "TRUE"}) names.push_back(N(builtin));
  uint8_t nextBlock = 2;
  int lookups = 0, hidden = 0;
  for (int step = 0; step < 60000; ++step) {
    int op = static_cast<int>(random() % 100);
    const ShortName& name = names[random() % names.size()];
    // Each block number is used once, and the bound of 250 keeps the byte from wrapping. An open
    // that is refused falls through to a close, and a close at level 1 to a declaration.
    if (op < 2 && BlockStackTop < MaxNesting && nextBlock < 250) {
      OpenBlock(nextBlock++);
    } else if (op < 4 && BlockStackTop > 1) {
      CloseBlock();
    } else if (op < 45) {
      IdentEntry* seen = WalkTable(name);
      // A second declaration in the same block would raise the duplicate error and release the
      // tables, so the step is dropped.
      if (seen && seen->Block == CurrentBlock()) continue;
      hidden += seen != nullptr;
      DeclareIdent(name, ConstantIdent, 0, IntegerType, ValuePassing, step, 0, 0);
    } else {
      // The entries themselves are compared, not their values; two null results agree as well.
      ASSERT_EQ(FindIdent(name), WalkTable(name)) << name.Str() << " at step " << step;
      ++lookups;
    }
  }
  EXPECT_GT(hidden, 100);  // the walk covered names hidden by inner blocks
  // 55 of 100 draws are lookups, about 33000 of the 60000 steps.
  EXPECT_GT(lookups, 30000);
  while (BlockStackTop > 1) CloseBlock();
  for (const ShortName& name : names) ASSERT_EQ(FindIdent(name), WalkTable(name)) << name.Str();
}

TEST_F(SymbolsTest, AddressesOfGlobalsLocalsAndParameters) {
  GlobalDataBase = 48;
  Var("A", IntegerType);
  Var("B", IntegerType);
  EXPECT_EQ(GetIdent("A")->Value, 48);
  EXPECT_EQ(GetIdent("B")->Value, 52);
  OpenBlock(2);
  LocalDataSize = ParamDataSize = 0;
  Var("P1", IntegerType, 3);
  Var("P2", CharType, 3);
  Var("P3", StringType, 3);
  Var("L1", IntegerType);
  Var("L2", IntegerType);
  Var("L3", CharType);
  // Every parameter takes four bytes, whatever its type, and the last one lies at 12: the first of
  // three is at 12 + 2 * 4 = 20.
  EXPECT_EQ(GetIdent("P1")->Value, 20);
  EXPECT_EQ(GetIdent("P2")->Value, 16);
  EXPECT_EQ(GetIdent("P3")->Value, 12);
  EXPECT_EQ(GetIdent("L1")->Value, -4);
  EXPECT_EQ(GetIdent("L2")->Value, -8);
  // Locals grow downwards without alignment, so a CHAR after -8 lies at -9.
  EXPECT_EQ(GetIdent("L3")->Value, -9);
  EXPECT_EQ(GetIdent("L1")->Scope, LocalScope);
  CloseBlock();
  // Pass 2 allocates nothing for a block that is not reachable.
  Pass = 2;
  OpenBlock(5);
  LocalDataSize = 0;
  Var("U", IntegerType);
  EXPECT_EQ(GetIdent("U")->Value, 0);
  EXPECT_EQ(LocalDataSize, 0);
  CloseBlock();
}

TEST_F(SymbolsTest, GlobalDataLimitIsExact) {
  GlobalDataBase = 16;  // literals of pass 1
  TypeId big = NewType(ArrayKind);
  TypeId index = NewType(SubrangeKind);
  // Clearing the entry also wipes the kind given to NewType, so it is set again.
  TypeTable[index] = TypeEntry{};
  TypeTable[index].Kind = SubrangeKind;
  TypeTable[index].BaseType = IntegerType;
  TypeTable[index].Low = 1;
  // Bounds 1 to 65519 make 65519 bytes; with the 16 of literals that is 65535, leaving room for a
  // single CHAR.
  TypeTable[index].High = 65536 - 16 - 1;
  TypeTable[big].IndexType = index;
  TypeTable[big].BaseType = CharType;
  Var("FILL", big);
  Var("LAST", CharType);  // exactly 65536 bytes
  EXPECT_EQ(ErrorOf([] { DeclareIdent(N("MORE"), VariableIdent, 0, CharType, ValuePassing, 0, 0, 0); }),
            "t.pas(0): Maximum global data size exceeded");
}

TEST_F(SymbolsTest, HugeArraysReachTheLimitInsteadOfWrapping) {
  TypeId a = NewType(ArrayKind);
  TypeTable[a].IndexType = IntegerType;
  TypeTable[a].BaseType = CharType;
  EXPECT_EQ(TypeSize(a), int64_t{1} << 32);
  TypeId aa = NewType(ArrayKind);
  TypeTable[aa].IndexType = IntegerType;
  TypeTable[aa].BaseType = a;
  // 2^32 elements of 2^32 bytes are 2^64, more than int64_t holds, so only a size above the limit
  // is asked for. A product that wrapped to 0 would let the variable through.
  EXPECT_GT(TypeSize(aa), 65536);
  EXPECT_EQ(ErrorOf([&] { Var("V", aa); }), "t.pas(0): Maximum global data size exceeded");
  GlobalDataSize = 0;
  OpenBlock(2);
  EXPECT_EQ(ErrorOf([&] { Var("W", a); }), "t.pas(0): Maximum local data size exceeded");
}

TEST_F(SymbolsTest, Compatibility) {
  TypeId sub = NewType(SubrangeKind);
  TypeTable[sub].BaseType = IntegerType;
  TypeId p1 = NewType(PointerKind), p2 = NewType(PointerKind);
  TypeTable[p1].BaseType = TypeTable[p2].BaseType = IntegerType;
  // The result is the left operand's type, with a subrange counted as its base type, so swapping
  // the operands can change it.
  EXPECT_EQ(CompatibleType(SmallIntType, IntegerType), SmallIntType);
  EXPECT_EQ(CompatibleType(IntegerType, SmallIntType), IntegerType);
  EXPECT_EQ(CompatibleType(sub, IntegerType), IntegerType);
  EXPECT_EQ(CompatibleType(ShortIntType, sub), ShortIntType);
  EXPECT_EQ(CompatibleType(p1, PointerType), p1);
  EXPECT_EQ(CompatibleType(PointerType, p2), PointerType);
  // p1 and p2 both point to INTEGER, yet are separate types and do not mix; only the general
  // pointer type goes with either.
  for (auto pair : {std::pair{p1, p2}, {RealType, IntegerType}, {CharType, IntegerType}, {BooleanType, CharType}})
    EXPECT_EQ(ErrorOf([&] { CompatibleType(pair.first, pair.second); }), "t.pas(0): Incompatible types");
  EXPECT_TRUE(ConversionIsPossible(IntegerType, RealType));
  EXPECT_TRUE(ConversionIsPossible(sub, RealType));
  EXPECT_FALSE(ConversionIsPossible(RealType, IntegerType));
  EXPECT_FALSE(ConversionIsPossible(CharType, RealType));
}

// An empty message means the operator is accepted. "/" is refused for INTEGER although "2 / 4"
// folds to 0.5: the operands must become REAL before this check.
TEST_F(SymbolsTest, OperatorTable) {
  const struct {
    uint8_t op;
    TypeId type;
    bool ok;
  } cases[] = {{TokAnd, BooleanType, true},  {TokAnd, IntegerType, true}, {TokAnd, RealType, false},
               {TokAnd, CharType, false},    {TokDivide, IntegerType, false},
               {TokDivide, RealType, true},  {TokLess, PointerType, true}, {TokPlus, PointerType, false},
               {TokNot, BooleanType, true},  {TokMinus, CharType, false},  {TokLess, StringType, false},
               {TokShl, SmallIntType, true}, {TokEq, TextType, false}};
  for (const auto& c : cases) {
    std::string e = ErrorOf([&] { CheckOperator(c.op, c.type); });
    EXPECT_EQ(e.empty(), c.ok) << TokenName(c.op) << " on type " << int(c.type);
    if (!c.ok) {
      EXPECT_EQ(e, "t.pas(0): Operator is not applicable");
    }
  }
}

TEST_F(SymbolsTest, FieldsAndSizes) {
  TypeId r = NewType(RecordKind);
  DeclareField(r, N("A"), CharType);
  DeclareField(r, N("B"), IntegerType);
  // Fields are packed: the CHAR takes offset 0, the INTEGER offsets 1 to 4.
  EXPECT_EQ(TypeSize(r), 5);
  EXPECT_EQ(TypeTable[r].Fields[GetField(r, N("B"))]->Offset, 1);
  EXPECT_EQ(ErrorOf([&] { DeclareField(r, N("A"), CharType); }), "t.pas(0): Duplicate field");
  EXPECT_EQ(ErrorOf([&] { GetField(r, N("C")); }), "t.pas(0): Unknown field: C");
  EXPECT_EQ(ErrorOf([&] { TypeSize(UntypedType); }), "t.pas(0): Illegal type");
  EXPECT_EQ(ErrorOf([&] { LowBound(RealType); }), "t.pas(0): Ordinal type expected");
  // TRUE is -1 and FALSE 0, so the range runs from -1 to 0 and TRUE sorts below FALSE.
  EXPECT_EQ(LowBound(BooleanType), -1);
  EXPECT_EQ(HighBound(CharType), 255);
}

TEST_F(SymbolsTest, FoldingEdgeCases) {
  // Shift counts are taken modulo 32, so 33 shifts by 1. DIV cuts towards zero and MOD keeps the
  // dividend's sign: -7 gives -3 and -1. SHR keeps the sign, and sums wrap: -2147483649 becomes
  // 2147483647.
  const struct {
    const char* text;
    TypeId type;
    int32_t value;
  } ints[] = {
      {"2 DIV 4", IntegerType, 0},        {"1 SHL 33", IntegerType, 2},
      {"-7 DIV 2", IntegerType, -3},      {"-7 MOD 2", IntegerType, -1},
      {"-8 SHR 1", IntegerType, -4},      {"-2147483647 - 2", IntegerType, 2147483647},
      {"NOT 0", IntegerType, -1},         {"NOT TRUE", BooleanType, 0},
      {"NOT NOT 5", IntegerType, 5},      {"TRUE < FALSE", BooleanType, -1},
      {"TRUE > FALSE", BooleanType, 0},   {"'A' < 'B'", BooleanType, -1},
      {"(1 + 2) * 3", IntegerType, 9},    {"$FF AND 15 OR 256", IntegerType, 271},
      {"(-2147483647 - 1) MOD (-1)", IntegerType, 0}, {"5 DIV (-2)", IntegerType, -2},
      {"1 < 2", BooleanType, -1},         {"#65", CharType, 65},
      {"2.5 > 1", BooleanType, -1},
  };
  for (const auto& c : ints) {
    ConstValue v;
    std::string e = ErrorOf([&] { v = Fold(c.text); });
    // After an error v holds no result, so the test stops before reading it.
    ASSERT_EQ(e, "") << c.text;
    EXPECT_EQ(v.DataType, c.type) << c.text;
    EXPECT_EQ(v.Value, c.value) << c.text;
  }
  const struct {
    const char* text;
    float value;
  } reals[] = {{"2 / 4", 0.5f}, {"1 + 2.5", 3.5f}, {"2.5 + 1", 3.5f}, {"-1.5 * 2", -3.0f}, {"1 / 3", 1.0f / 3.0f}};
  for (const auto& c : reals) {
    ConstValue v = Fold(c.text);
    EXPECT_EQ(v.DataType, RealType) << c.text;
    // A REAL constant keeps the bits of its single in the integer Value; converting the number
    // instead of the bits would give a wrong result.
    EXPECT_EQ(std::bit_cast<float>(v.Value), c.value) << c.text;
  }
  // The true quotient, 2147483648, does not fit and wraps to the lowest integer. A plain C++
  // division of these operands is undefined, so the case needs its own handling.
  EXPECT_EQ(Fold("(-2147483647 - 1) DIV (-1)").Value, INT32_MIN);
  // One relation only: the second is left for the caller.
  Fold("1 < 2 < 3");
  EXPECT_EQ(CurrentToken.Kind, TokLess);
}

// Calls and type conversions are refused even with constant arguments, SIZEOF included, and a
// literal of two characters is no operand. Since Fold refills the tables, one case's error does
// not reach the next.
TEST_F(SymbolsTest, FoldingErrors) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"5 DIV 0", "Constant division by zero"},     {"5 MOD 0", "Constant division by zero"},
      {"1.0 / 0.0", "Constant division by zero"},   {"1 / 0", "Constant division by zero"},
      {"'A' + 1", "Incompatible types"},            {"-'A'", "Operator is not applicable"},
      {"'AB'", "Expression expected but literal found"},
      {"NIL", "Expression expected but NIL found"}, {"CHR(65)", "Constant expected but CHR found"},
      {"INTEGER('A')", "Constant expected but INTEGER found"},
      {"SIZEOF(INTEGER)", "Constant expected but SIZEOF found"}, {"2.5 MOD 2", "Operator is not applicable"},
      {"(1 + 2", ") expected but ; found"},          {"NOPE", "Unknown identifier: NOPE"},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldError(c.text), std::string("t.pas(1): ") + c.message) << c.text;
}

}  // namespace
