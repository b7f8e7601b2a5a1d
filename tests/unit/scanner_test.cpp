// Tokens and the scanner: kinds, numbers with their exact values, literals,
// comments, directives and the line of each message.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

#include "scanner/tokens.h"
#include "test_support.h"

namespace {

// Feeds short source texts to the scanner and checks the tokens, message lines and literal data
// that come out. Scan opens a text, calls NextToken until a period and returns a copy of each
// CurrentToken; One and ScanError are built on it. Cases that need the state between two tokens
// call OpenText and NextToken themselves. The scanner works on globals (CurrentToken, CurrentLine,
// DataSize, DataBuffer), so a block is entered before each test and the source closed after it.
class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterProgramBlock(1); }
  void TearDown() override { CloseSource(); }

  // The period is returned as the last token, so a test may index it. A text without a period
  // leaves the loop only through the scanner's own error, which ScanError relies on for the empty
  // text.
  std::vector<Token> Scan(const std::string& text) {
    OpenText(dir_, text);
    std::vector<Token> tokens;
    for (;;) {
      NextToken();
      tokens.push_back(CurrentToken);
      if (CurrentToken.Kind == TokPeriod) break;
    }
    // Tests read CurrentLine and DataSize after Scan returns, so closing the source must leave
    // both as they were.
    CloseSource();
    return tokens;
  }
  // The space keeps the closing period out of the token under test: "1." would be scanned as a
  // real number.
  Token One(const std::string& text) { return Scan(text + " .").front(); }
  std::string ScanError(const std::string& text) {
    return ErrorOf([&] { Scan(text); });
  }

  ScratchDir dir_;
};

TEST(Keywords, SlotsAndNames) {
  EXPECT_EQ(FindKeyword("AND"), TokAnd);
  EXPECT_EQ(FindKeyword("XOR"), TokXor);
  EXPECT_EQ(FindKeyword("DO"), TokDo);
  EXPECT_EQ(FindKeyword("DOWNTO"), TokDownto);
  for (const char* w : {"BEGINS", "ANDX", "X", "", "PROCEDUREPROCEDUR"}) EXPECT_EQ(FindKeyword(w), 0) << w;
  // Every word of the table is found at its own position.
  for (int k = TokAnd; k <= TokXor; ++k) EXPECT_EQ(FindKeyword(TokenName(static_cast<uint8_t>(k))), k);
  EXPECT_EQ(TokenName(TokCharLiteral), "literal");
  EXPECT_EQ(TokenName(TokIntNumber), "number");
  EXPECT_EQ(TokenName(TokNone), "no token");
  EXPECT_EQ(TokenName(60), "unknown token");
  EXPECT_EQ(TokenName(TokAssign), ":=");
}

TEST_F(ScannerTest, IdentifiersAreUpperCaseAndCutTo16) {
  // The keyword test takes the whole word, so procedureprocedure is an identifier although it
  // begins with a keyword; its 18 letters are cut to 16.
  auto t = Scan("begin Begin BEGIN myVar MYVAR abcdefghijklmnopXYZ procedureprocedur _a1 .");
  EXPECT_EQ(t[0].Kind, TokBegin);
  EXPECT_EQ(t[1].Kind, TokBegin);
  EXPECT_EQ(t[2].Kind, TokBegin);
  EXPECT_EQ(t[3].Name.Str(), "MYVAR");
  EXPECT_EQ(t[4].Name.Str(), "MYVAR");
  EXPECT_EQ(t[5].Name.Str(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(t[6].Kind, TokIdent);
  EXPECT_EQ(t[6].Name.Str(), "PROCEDUREPROCEDU");
  EXPECT_EQ(t[7].Name.Str(), "_A1");
}

// Blanks, comments and the rest of a word are taken from the file's buffer
// in runs: the places, spellings and cuts are those of reading them one
// character at a time, also where a word or a comment runs past the end of
// the 64 KB buffer.
TEST_F(ScannerTest, RunsOfCharactersKeepPlacesAndSpellings) {
  std::string longWord;
  for (int i = 0; i < 100; ++i) longWord += static_cast<char>(i % 2 ? 'a' + i % 26 : 'A' + i % 26);
  auto t = Scan("  \t" + longWord + " \r\n\n { two\nlines } x1 (* a\n*) y // rest\n\t\tz\n.");
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0].Spelling.Str(), longWord.substr(0, 80));
  EXPECT_EQ(t[0].Name.Str(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(t[0].Line, 1);
  EXPECT_EQ(t[0].Column, 4);
  EXPECT_EQ(t[1].Name.Str(), "X1");
  EXPECT_EQ(t[1].Line, 4);
  EXPECT_EQ(t[1].Column, 9);
  EXPECT_EQ(t[2].Name.Str(), "Y");
  EXPECT_EQ(t[2].Line, 5);
  EXPECT_EQ(t[2].Column, 4);
  EXPECT_EQ(t[3].Name.Str(), "Z");
  EXPECT_EQ(t[3].Line, 6);
  EXPECT_EQ(t[3].Column, 3);
  EXPECT_EQ(t[4].Line, 7);

  // A word across the buffer's end, then a comment across it, then blanks.
  for (int at : {65536 - 3, 65536 - 1, 65536}) {
    std::string text = "{" + std::string(static_cast<size_t>(at - 3), 'c') + "}\n";
    text += "LongerWord abc {" + std::string(70000, '\n') + "} \n  \n  q .";
    auto u = Scan(text);
    ASSERT_EQ(u.size(), 4u) << at;
    EXPECT_EQ(u[0].Spelling.Str(), "LongerWord") << at;
    EXPECT_EQ(u[0].Line, 2) << at;
    EXPECT_EQ(u[0].Column, 1) << at;
    EXPECT_EQ(u[1].Spelling.Str(), "abc") << at;
    EXPECT_EQ(u[1].Column, 12) << at;
    EXPECT_EQ(u[2].Name.Str(), "Q") << at;
    EXPECT_EQ(u[2].Line, 2 + 70000 + 2) << at;
    EXPECT_EQ(u[2].Column, 3) << at;
  }
}

TEST_F(ScannerTest, IntegerNumbers) {
  // Values wrap to 32 bits without an error: $123456789 loses its top digit, 4294967296 (2^32)
  // becomes 0 and 2147483648 (2^31) becomes the lowest integer.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"$ff", 255}, {"$FFFFFFFF", -1}, {"$123456789", 0x23456789},
               {"4294967296", 0}, {"2147483648", INT32_MIN}, {"0", 0}, {"007", 7}};
  for (const auto& c : cases) {
    Token t = One(c.text);
    EXPECT_EQ(t.Kind, TokIntNumber) << c.text;
    EXPECT_EQ(t.IntValue, c.value) << c.text;
  }
  // A number ends at the first character that cannot belong to it, so 12AB is two tokens. In 1..5
  // the first point must not be taken as a decimal point, or the range would be lost.
  auto t = Scan("12AB a[1..5] .");
  EXPECT_EQ(t[0].IntValue, 12);
  EXPECT_EQ(t[1].Name.Str(), "AB");
  ASSERT_GE(t.size(), 8u);
  EXPECT_EQ(t[3].Kind, TokLBracket);
  EXPECT_EQ(t[4].IntValue, 1);
  EXPECT_EQ(t[5].Kind, TokRange);
  EXPECT_EQ(t[6].IntValue, 5);
  EXPECT_EQ(t[7].Kind, TokRBracket);
  EXPECT_EQ(Scan("-5 .")[0].Kind, TokMinus);
}

TEST_F(ScannerTest, RealNumbersHaveTheirExactBits) {
  const struct {
    const char* text;
    uint32_t bits;
  } cases[] = {
      {"0.1", 0x3DCCCCCD},   {"2.5E2", 0x437A0000},  {"1.5", 0x3FC00000},   {"1E3", 0x447A0000},
      {"1e3", 0x447A0000},   {"1.E-2", 0x3C23D70A},  {"0.01", 0x3C23D70A},  {"0.05", 0x3D4CCCCD},
      {"0.9", 0x3F666666},   {"9E-1", 0x3F666666},   {"0.9999999", 0x3F7FFFFE},
      {"0.00001", 0x3727C5AC}, {"3000000000.0", 0x4F32D05E}, {"3E9", 0x4F32D05E},
      {"0.001E40", 0x7CF0BDC2}, {"0E50", 0x00000000}, {"1E-45", 0x00000001},
      // Halfway between 1 and the next single: ties to even, a digit more rounds up.
      {"1.000000059604644775390625", 0x3F800000}, {"1.0000000596046447753906251", 0x3F800001},
      {"3.4028235E38", 0x7F7FFFFF},
  };
  for (const auto& c : cases) {
    Token t = One(c.text);
    EXPECT_EQ(t.Kind, TokRealNumber) << c.text;
    EXPECT_EQ(std::bit_cast<uint32_t>(t.RealValue), c.bits) << c.text;
  }
  auto t = Scan("x := 1.; .");
  EXPECT_EQ(t[2].Kind, TokRealNumber);
  EXPECT_EQ(t[2].RealValue, 1.0f);
  EXPECT_EQ(t[3].Kind, TokSemicolon);
}

// Over singles of every exponent, normal and subnormal: nine significant
// digits in several spellings give back the same single, and the exact
// decimal midpoint between two neighbours rounds to the even one, or up
// with one more digit.
TEST_F(ScannerTest, RealLiteralsAreTheNearestSingle) {
  uint32_t seed = 12345;
  int checked = 0;
  for (int n = 0; n < 20000; ++n) {
    seed = seed * 1103515245u + 12345u;
    uint32_t bits = ((seed >> 1) ^ (seed << 13)) & 0x7F7FFFFF;
    if (n % 7 == 0) bits &= 0x007FFFFF;  // subnormals
    float f = std::bit_cast<float>(bits);
    if (f == 0) continue;
    char text[256];
    std::snprintf(text, sizeof text, "%.8E", f);
    ASSERT_EQ(std::bit_cast<uint32_t>(One(text).RealValue), bits) << text;
    if (f >= 1 && f < 1e9f) {
      std::snprintf(text, sizeof text, "%.*f", 9, f);
      ASSERT_EQ(std::bit_cast<uint32_t>(One(text).RealValue), bits) << text;
    }
    if (f < 1e-3f && f > 1e-30f) {
      std::snprintf(text, sizeof text, "%.60f", f);
      ASSERT_EQ(std::bit_cast<uint32_t>(One(text).RealValue), bits) << text;
    }
    // The midpoint to the next single is exact in double, and %.130E writes
    // every digit of it.
    uint32_t up = bits + 1;
    if ((up & 0x7F800000) == 0x7F800000) continue;
    double mid = (static_cast<double>(f) + std::bit_cast<float>(up)) / 2;
    std::snprintf(text, sizeof text, "%.130E", mid);
    uint32_t even = (bits & 1) ? up : bits;
    ASSERT_EQ(std::bit_cast<uint32_t>(One(text).RealValue), even) << text;
    std::string above(text);
    above.insert(above.find('E'), "1");
    ASSERT_EQ(std::bit_cast<uint32_t>(One(above).RealValue), up) << above;
    ++checked;
  }
  EXPECT_GT(checked, 15000);
}

TEST_F(ScannerTest, LiteralsAndCharacterCodes) {
  // One character between quotes is a character literal, none or several a string; a doubled quote
  // counts as one character. A code after # may be decimal or hexadecimal, and 300 is kept whole
  // rather than cut to a byte.
  auto t = Scan("'It''s' '''' '' 'A' #65 #$41 #300 .");
  EXPECT_EQ(t[0].Kind, TokStringLiteral);
  EXPECT_EQ(t[0].StrLength, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(DataBuffer + t[0].StrAddress)), "It's");
  EXPECT_EQ(t[1].Kind, TokCharLiteral);
  EXPECT_EQ(t[1].IntValue, 39);
  EXPECT_EQ(t[2].Kind, TokStringLiteral);
  EXPECT_EQ(t[2].StrLength, 0);
  EXPECT_EQ(t[3].Kind, TokCharLiteral);
  EXPECT_EQ(t[3].IntValue, 65);
  for (int i = 4; i <= 5; ++i) {
    EXPECT_EQ(t[i].Kind, TokCharLiteral);
    EXPECT_EQ(t[i].IntValue, 65);
  }
  EXPECT_EQ(t[6].IntValue, 300);
  // Every quoted literal is placed with its zero byte; codes place nothing.
  EXPECT_EQ(DataSize, 5 + 2 + 1 + 2);
}

TEST_F(ScannerTest, LongLiteralKeepsEighty) {
  auto t = Scan("'" + std::string(100, 'x') + "' .");
  // The characters past the eightieth are dropped without an error; the data grows by 80 plus the
  // zero byte.
  EXPECT_EQ(t[0].StrLength, 80);
  EXPECT_EQ(DataSize, 81);
}

TEST_F(ScannerTest, CommentsAndDivision) {
  auto t = Scan("x := 10 / 2; { a { b } // c { \n y /\n 3 (* } * ) *) ( * .");
  EXPECT_EQ(t[3].Kind, TokDivide);
  EXPECT_EQ(t[6].Name.Str(), "Y");
  EXPECT_EQ(t[7].Kind, TokDivide);
  EXPECT_EQ(t[8].IntValue, 3);
  EXPECT_EQ(t[9].Kind, TokLParen);
  EXPECT_EQ(t[10].Kind, TokMul);
  EXPECT_EQ(CurrentLine, 3);
}

TEST_F(ScannerTest, SymbolsOfTwoCharacters) {
  auto t = Scan(":= <= <> >= .. : < > = .");
  const uint8_t want[] = {TokAssign, TokLessEq, TokNotEq, TokGreaterEq, TokRange,
                          TokColon,  TokLess,   TokGreater, TokEq};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(t[i].Kind, want[i]) << i;
}

TEST_F(ScannerTest, ErrorsWithTheirLines) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"$ .", "t.pas(1): Hexadecimal constant is not found"},
      {"1E .", "t.pas(1): Exponent is not found"},
      {"#A .", "t.pas(1): Character code is not found"},
      {"#1.5 .", "t.pas(1): Integer character code expected"},
      {"{$R+} .", "t.pas(1): Unknown compiler directive"},
      {"{ a } } .", "t.pas(1): Unexpected end of program"},
      {"", "t.pas(1): Unexpected end of program"},
      {"{ only a comment }\n", "t.pas(2): Unexpected end of program"},
      {"\n\n'open\nx", "t.pas(4): Unterminated string"},
      {"1E40 .", "t.pas(1): Real constant out of range"},
      {"1E5000 .", "t.pas(1): Real constant out of range"},
      {"\"", "t.pas(1): Unexpected end of program"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanError(c.text), c.line) << c.text;
}

TEST_F(ScannerTest, ExpectationMessages) {
  // EatToken and CheckIdent judge the token already in CurrentToken, hence the NextToken after
  // each OpenText. Messages call a name just "identifier" but show a keyword by its own word.
  OpenText(dir_, "x end");
  NextToken();
  EXPECT_EQ(ErrorOf([] { EatToken(TokSemicolon); }), "t.pas(1): ; expected but identifier found");
  OpenText(dir_, "end x");
  NextToken();
  EXPECT_EQ(ErrorOf([] { CheckIdent(); }), "t.pas(1): Identifier expected but END found");
  OpenText(dir_, "end x");
  NextToken();
  // A refused token stays current, so the next call can still accept END; accepting it reads on to
  // x.
  EXPECT_FALSE(AcceptToken(TokBegin));
  EXPECT_TRUE(AcceptToken(TokEnd));
  EXPECT_EQ(CurrentToken.Kind, TokIdent);
}

TEST_F(ScannerTest, LineOfTheCharacterAfterTheToken) {
  // A token that ends its line is reported with the next line's number.
  OpenText(dir_, "a\nb");
  NextToken();
  EXPECT_EQ(CurrentLine, 2);
  // Carriage returns alone do not count.
  OpenText(dir_, "a\rb\rc");
  NextToken();
  NextToken();
  NextToken();
  EXPECT_EQ(CurrentToken.Name.Str(), "C");
  EXPECT_EQ(CurrentLine, 1);
}

TEST_F(ScannerTest, IncludesSearchOrderAndLines) {
  dir_.Write("inc/deep.inc", "from_path\n");
  dir_.Write("deep.inc", "from_current\n");
  dir_.Write("two.inc", "\n\nfirst {$I three.inc} second\n");
  dir_.Write("three.inc", "\nthird");
  // The path as written is tried first, so inc/deep.inc wins over the deep.inc in the current
  // directory. The second directive's directory does not exist, and the bare file name is then
  // found in the current one.
  auto t = Scan("{$I inc/deep.inc} {$i ..\\nowhere\\deep.inc}\n{$I two.inc} after\nlast .");
  EXPECT_EQ(t[0].Name.Str(), "FROM_PATH");
  EXPECT_EQ(t[1].Name.Str(), "FROM_CURRENT");
  EXPECT_EQ(t[2].Name.Str(), "FIRST");
  EXPECT_EQ(t[3].Name.Str(), "THIRD");
  EXPECT_EQ(t[4].Name.Str(), "SECOND");
  EXPECT_EQ(t[5].Name.Str(), "AFTER");
  EXPECT_EQ(t[6].Name.Str(), "LAST");

  // Messages inside an include name it with its own lines, and after its end
  // the including file with lines counted on from the include.
  EXPECT_EQ(ScanError("\n{$I bad.inc}"), "t.pas(2): Unable to open source file bad.inc");
  dir_.Write("err.inc", "\n\n $ x");
  EXPECT_EQ(ScanError("\n{$I err.inc}"), "err.inc(3): Hexadecimal constant is not found");
  // The character read behind a token at the very end of an include is
  // already the including file's.
  dir_.Write("end.inc", "\n\n $");
  EXPECT_EQ(ScanError("\n{$I end.inc}"), "t.pas(2): Hexadecimal constant is not found");
  dir_.Write("ok.inc", "\n\n");
  // The two newlines inside ok.inc do not add to the including file's count, which stays at 2.
  EXPECT_EQ(ScanError("\n{$I ok.inc} $ "), "t.pas(2): Hexadecimal constant is not found");
  // A look ahead across the end of an include sees the including file.
  dir_.Write("div.inc", "x /");
  auto d = Scan("{$I div.inc} y .");
  EXPECT_EQ(d[1].Kind, TokDivide);
  EXPECT_EQ(d[2].Name.Str(), "Y");
  // The slash that ends the include and the one behind the directive join into //, so y is skipped
  // as a comment.
  auto comment = Scan("{$I div.inc}/ y\n.");
  EXPECT_EQ(comment[0].Name.Str(), "X");
  EXPECT_EQ(comment[1].Kind, TokPeriod);
}

TEST_F(ScannerTest, SixthNestedFileIsRefused) {
  // The loop writes n5.inc as well, so the refusal comes from the depth and not from a missing
  // file.
  for (int i = 1; i <= 5; ++i)
    dir_.Write("n" + std::to_string(i) + ".inc", "{$I n" + std::to_string(i + 1) + ".inc}");
  // Main file, then n1..n4 fill the five entries; n5 would be the sixth.
  EXPECT_EQ(ScanError("{$I n1.inc}"), "n4.inc(1): Include files nested too deeply: n5.inc");
}

TEST_F(ScannerTest, EndOfInputGivesZeroAndStopsCounting) {
  OpenText(dir_, "a\n");
  NextToken();
  char c;
  for (int i = 0; i < 3; ++i) {
    ReadChar(c);
    EXPECT_EQ(c, 0);
  }
  EXPECT_TRUE(EndOfSource);
  EXPECT_EQ(CurrentLine, 2);
}

}  // namespace

namespace {

// A replay hands the same tokens back with the lines they had, places no
// literal a second time, and the scanner then reads on from the source.
TEST_F(ScannerTest, LookaheadReplaysTokensOnce) {
  // The newline behind a token is already counted, so the recorded lines are 1, 1, 2, 2 and 3 for
  // a, +, 'xyz', + and 2.
  OpenText(dir_, "a + 'xyz'\n  + 2\n) b .");
  NextToken();
  std::vector<Token> first;
  std::vector<int32_t> lines;
  {
    LookaheadGuard ahead;
    while (CurrentToken.Kind != TokRParen) {
      first.push_back(CurrentToken);
      lines.push_back(CurrentLine);
      NextToken();
    }
    // The recording starts with the token current when the guard is made and includes the
    // parenthesis that stopped the loop: five tokens and one more. Indexes count from 0, so the
    // literal is number 2.
    EXPECT_EQ(LookaheadLength(), first.size() + 1);
    EXPECT_EQ(LookaheadToken(2).Kind, TokStringLiteral);
    int32_t data = DataSize;
    ReplayLookahead();
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(CurrentToken.Kind, first[i].Kind) << i;
      // Scanning the literal again would place it at a new address and raise DataSize; equal
      // values show that the stored token came back.
      EXPECT_EQ(CurrentToken.StrAddress, first[i].StrAddress) << i;
      EXPECT_EQ(CurrentLine, lines[i]) << i;
      NextToken();
    }
    EXPECT_EQ(CurrentToken.Kind, TokRParen);
    EXPECT_EQ(DataSize, data);
    // The recording is used up at the parenthesis, so this call reads b from the source, and b
    // stays current after the guard has gone.
    NextToken();
  }
  EXPECT_EQ(CurrentToken.Kind, TokIdent);
  EXPECT_EQ(CurrentToken.Name.Str(), "B");
  NextToken();
  EXPECT_EQ(CurrentToken.Kind, TokPeriod);
}

// A replay left early, as an error leaves it, delivers nothing later.
TEST_F(ScannerTest, LookaheadEndsWithItsGuard) {
  OpenText(dir_, "x y ) z .");
  NextToken();
  {
    LookaheadGuard ahead;
    while (CurrentToken.Kind != TokRParen) NextToken();
    ReplayLookahead();
  }
  // The replay had gone back to x, with y and the parenthesis still to come. The end of the guard
  // drops them, and scanning goes on where the source stood, at z.
  NextToken();
  EXPECT_EQ(CurrentToken.Name.Str(), "Z");
}

}  // namespace

namespace {

// Peeking reads tokens ahead without consuming them: the current token and
// its line stay, NextToken then delivers the peeked ones in order, also
// while a lookahead records or replays them.
TEST_F(ScannerTest, PeekTokenLooksAheadWithoutConsuming) {
  OpenText(dir_, "Red, green\n) =\n Blue .");
  NextToken();
  EXPECT_EQ(CurrentToken.Spelling.Str(), "Red");
  EXPECT_EQ(PeekToken(1).Kind, TokComma);
  EXPECT_EQ(PeekToken(3).Kind, TokRParen);
  EXPECT_EQ(PeekToken(2).Spelling.Str(), "green");
  EXPECT_EQ(CurrentToken.Name.Str(), "RED");
  EXPECT_EQ(CurrentLine, 1);
  {
    LookaheadGuard ahead;
    NextToken();
    EXPECT_EQ(CurrentToken.Kind, TokComma);
    NextToken();
    EXPECT_EQ(CurrentToken.Name.Str(), "GREEN");
    ReplayLookahead();
    EXPECT_EQ(CurrentToken.Name.Str(), "RED");
    // Peeking while the replay runs sees its tokens, then the source's.
    EXPECT_EQ(PeekToken(2).Name.Str(), "GREEN");
    EXPECT_EQ(PeekToken(4).Kind, TokEq);
    NextToken();
    NextToken();
    EXPECT_EQ(CurrentToken.Spelling.Str(), "green");
    NextToken();
    EXPECT_EQ(CurrentToken.Kind, TokRParen);
    EXPECT_EQ(CurrentLine, 2);
    NextToken();
    EXPECT_EQ(CurrentToken.Kind, TokEq);
  }
  NextToken();
  EXPECT_EQ(CurrentToken.Spelling.Str(), "Blue");
  NextToken();
  EXPECT_EQ(CurrentToken.Kind, TokPeriod);
}

}  // namespace
