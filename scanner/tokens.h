// The token record, its kinds and the reserved words.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

enum TokenKind : uint8_t {
  TokNone = 0, TokLParen, TokRParen, TokMul, TokPlus, TokComma, TokMinus, TokPeriod,
  TokRange, TokDivide, TokColon, TokAssign, TokSemicolon, TokLess, TokLessEq, TokNotEq,
  TokEq, TokGreater, TokGreaterEq, TokAddress, TokLBracket, TokRBracket, TokCaret,
  TokAnd = 23, TokArray, TokBegin, TokCase, TokConst, TokDiv, TokDo, TokDownto, TokElse,
  TokEnd, TokExternal, TokFor, TokFunction, TokIf, TokInline, TokMod, TokNil, TokNot, TokOf,
  TokOr, TokProcedure, TokProgram, TokRecord, TokRepeat, TokShl, TokShr, TokThen, TokTo,
  TokType, TokUntil, TokVar, TokWhile, TokXor = 55,
  TokIdent = 101, TokIntNumber, TokRealNumber, TokCharLiteral, TokStringLiteral
};

// A name of at most 16 characters, kept inline so that lookups allocate nothing.
struct ShortName {
  uint8_t Len = 0;
  char Chars[16] = {};

  ShortName() = default;
  ShortName(const char* s, size_t n) { Assign(s, n); }
  explicit ShortName(const std::string& s) { Assign(s.data(), s.size()); }
  void Assign(const char* s, size_t n) {
    Len = static_cast<uint8_t>(n > 16 ? 16 : n);
    std::memset(Chars, 0, sizeof Chars);
    std::memcpy(Chars, s, Len);
  }
  std::string Str() const { return std::string(Chars, Len); }
  // The bytes past Len are zero, so that a comparison takes all sixteen in
  // two words rather than calling memcmp for Len.
  bool operator==(const ShortName& o) const {
    return Len == o.Len && std::memcmp(Chars, o.Chars, sizeof Chars) == 0;
  }
};

// An identifier as written, up to the 80 characters the scanner keeps:
// inline, so that scanning a name allocates nothing.
struct Spelling {
  uint8_t Len = 0;
  char Chars[80];

  void Assign(const char* s, size_t n) {
    Len = static_cast<uint8_t>(n > 80 ? 80 : n);
    std::memcpy(Chars, s, Len);
  }
  std::string Str() const { return std::string(Chars, Len); }
};

struct Token {
  uint8_t Kind = TokNone;
  ShortName Name;
  int32_t IntValue = 0;
  float RealValue = 0;
  int32_t StrAddress = 0;  // where the parser placed a literal's characters
  int32_t StrLength = 0;
  const char* Chars = nullptr;  // a literal's characters, until the next literal is scanned
  bool FromCode = false;  // a character literal written as #n has no stored characters
  int32_t Line = 0;       // where the token starts: its line and its file's source stack entry
  int Depth = 0;
  int32_t Column = 0;
  struct Spelling Spelling;  // an identifier as written, before it was put in upper case
};

extern Token CurrentToken;

// The operator classes of the expression levels.
inline bool IsMulOperator(uint8_t k) {
  return k == TokMul || k == TokDivide || k == TokAnd || k == TokDiv || k == TokMod || k == TokShl ||
         k == TokShr;
}
inline bool IsAddOperator(uint8_t k) { return k == TokPlus || k == TokMinus || k == TokOr || k == TokXor; }
inline bool IsRelationOperator(uint8_t k) { return k >= TokLess && k <= TokGreaterEq; }

// The kind of a reserved word, or 0; s is the whole scanned word.
uint8_t FindKeyword(const char* s, size_t len);
inline uint8_t FindKeyword(const std::string& s) { return FindKeyword(s.data(), s.size()); }
std::string TokenName(uint8_t kind);
inline std::string TokenName(const Token& t) { return TokenName(t.Kind); }
