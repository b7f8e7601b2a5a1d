// Type denoters: sizes, multi-index arrays, records, subranges and forward
// pointer types.
#include <gtest/gtest.h>

#include "parser/parser.h"
#include "test_support.h"

namespace {

class TypeDeclTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterProgramBlock(1); }
  void TearDown() override {
    CloseSource();
    ReleaseSymbolTables();
  }
  // Compiles "Name = Type; ..." as one TYPE section.
  void Section(const std::string& text) {
    // The added BEGIN gives the section a token to stop at. NextToken() has to read the first
    // token before CompileTypeSection() looks at it.
    OpenText(dir_, text + " BEGIN");
    NextToken();
    CompileTypeSection();
  }
  // Callers pass names in capitals, whatever the spelling in the source: PNode is looked up as
  // PNODE.
  TypeId Type(const char* name) { return GetIdent(name)->DataType; }
  std::string SectionError(const std::string& text) {
    // Block 1 is entered anew for each text, since the cases of one test declare the same name X
    // again.
    EnterProgramBlock(1);
    return ErrorOf([&] { Section(text); });
  }
  ScratchDir dir_;
};

TEST_F(TypeDeclTest, Sizes) {
  Section(
      "A = ARRAY [1..10] OF INTEGER; B = ARRAY [CHAR] OF BOOLEAN; C = ARRAY [BOOLEAN] OF CHAR;"
      "R = RECORD a: CHAR; b: INTEGER END; S = 'A'..'Z'; G = ARRAY [1..2, 'A'..'C'] OF CHAR;"
      "E = RECORD a, b: CHAR; END; F = 5..5;");
  // Ten integers of 4 bytes each.
  EXPECT_EQ(TypeSize(Type("A")), 40);
  EXPECT_EQ(TypeSize(Type("B")), 256);
  EXPECT_EQ(TypeSize(Type("C")), 2);
  // BOOLEAN runs from -1 (TRUE) to 0 (FALSE), so C has two elements and its index starts below
  // zero.
  EXPECT_EQ(LowBound(TypeTable[Type("C")].IndexType), -1);
  // Fields are packed: 1 byte for a and 4 for b, without padding.
  EXPECT_EQ(TypeSize(Type("R")), 5);
  EXPECT_EQ(TypeSize(Type("S")), 4);
  EXPECT_EQ(TypeTable[Type("S")].BaseType, CharType);
  EXPECT_EQ(TypeSize(Type("G")), 6);
  // The inner array of G follows the outer one and its index subrange.
  EXPECT_EQ(TypeTable[Type("G")].BaseType, Type("G") + 2);
  EXPECT_EQ(TypeTable[Type("G") + 2].Kind, ArrayKind);
  // Fields counts from 1, so this is b, right after the one-byte a.
  EXPECT_EQ(TypeTable[Type("E")].Fields[2]->Offset, 1);
  EXPECT_EQ(TypeTable[Type("F")].Low, 5);
}

TEST_F(TypeDeclTest, ForwardPointerIsResolvedByACopy) {
  ASSERT_EQ(ErrorOf([&] { Section("PNode = ^Node; Node = RECORD Value: INTEGER; Next: PNode END;"); }), "");
  TypeId base = TypeTable[Type("PNODE")].BaseType;
  EXPECT_NE(base, Type("NODE"));  // a copy of the same shape
  ASSERT_EQ(TypeTable[base].Kind, RecordKind);
  EXPECT_EQ(TypeTable[base].NumFields, 2);
  EXPECT_NE(TypeTable[base].Fields[1], TypeTable[Type("NODE")].Fields[1]);  // fields of its own
  // The Next field of the copy leads back to the copy, not to NODE.
  EXPECT_EQ(TypeTable[TypeTable[base].Fields[2]->DataType].BaseType, base);
  ReleaseBlockTypes(1);
}

TEST_F(TypeDeclTest, PointerToAnOuterTypeStaysWithIt) {
  Section("T = CHAR;");
  ++BlockStackTop;
  BlockStack[BlockStackTop] = 2;
  // T is known from block 1 when ^T is read, so P takes CHAR at once and the later T of block 2
  // leaves it alone.
  Section("P = ^T; T = INTEGER;");
  EXPECT_EQ(TypeTable[Type("P")].BaseType, CharType);
}

TEST_F(TypeDeclTest, Errors) {
  // FALSE..TRUE is refused like 5..4, because TRUE is -1 and lies below FALSE.
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"P = ^T;", "t.pas(1): Unresolved forward reference to type T"},
      {"X = 5..4;", "t.pas(1): Illegal subrange bounds"},
      {"X = FALSE..TRUE;", "t.pas(1): Illegal subrange bounds"},
      {"X = 1..'Z';", "t.pas(1): Incompatible types"},
      {"X = 1.5..2;", "t.pas(1): Ordinal type expected"},
      {"X = ARRAY [REAL] OF CHAR;", "t.pas(1): Ordinal type expected"},
      {"X = RECORD a: INTEGER; a: CHAR END;", "t.pas(1): Duplicate field"},
      {"X = RECORD END;", "t.pas(1): Identifier expected but END found"},
      {"X = ^TRUE;", "t.pas(1): Type name expected"},
      {"X = ARRAY [1..2] CHAR;", "t.pas(1): OF expected but identifier found"},
  };
  for (const auto& c : cases) EXPECT_EQ(SectionError(c.text), c.line) << c.text;
}

}  // namespace
