#include "scanner/tokens.h"

#include <cstring>

Token CurrentToken;

namespace {

const char* const KeywordTable[34] = {
    "", "AND", "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DO", "DOWNTO", "ELSE", "END",
    "EXTERNAL", "FOR", "FUNCTION", "IF", "INLINE", "MOD", "NIL", "NOT", "OF", "OR",
    "PROCEDURE", "PROGRAM", "RECORD", "REPEAT", "SHL", "SHR", "THEN", "TO", "TYPE",
    "UNTIL", "VAR", "WHILE", "XOR"};

const char* const SymbolNames[23] = {
    "no token", "(", ")", "*", "+", ",", "-", ".", "..", "/", ":", ":=", ";",
    "<", "<=", "<>", "=", ">", ">=", "@", "[", "]", "^"};


}  // namespace

uint8_t FindKeyword(const char* s, size_t len) {
  // Most words are names: the reserved words are looked for only among
  // those of the same length and first letter.
  struct ByLength {
    uint8_t Words[10][16] = {};
    uint8_t Count[10] = {};
    ByLength() {
      for (int k = 1; k <= 33; ++k) {
        size_t n = std::strlen(KeywordTable[k]);
        Words[n][Count[n]++] = static_cast<uint8_t>(k);
      }
    }
  };
  static const ByLength table;
  if (len < 2 || len > 9) return 0;
  for (int i = 0; i < table.Count[len]; ++i) {
    const char* k = KeywordTable[table.Words[len][i]];
    if (k[0] == s[0] && std::memcmp(k, s, len) == 0) return static_cast<uint8_t>(table.Words[len][i] + 22);
  }
  return 0;
}

std::string TokenName(uint8_t kind) {
  if (kind <= 22) return SymbolNames[kind];
  if (kind <= 55) return KeywordTable[kind - 22];
  switch (kind) {
    case TokIdent: return "identifier";
    case TokIntNumber: case TokRealNumber: return "number";
    case TokCharLiteral: case TokStringLiteral: return "literal";
    default: return "unknown token";
  }
}
