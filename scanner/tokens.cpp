/*
 * Holds the current token and translates between reserved words, token kinds and the names used in
 * messages. Kinds up to 22 index SymbolNames directly; a reserved word's kind is its KeywordTable
 * position plus 22.
 */
#include "scanner/tokens.h"

Token CurrentToken;

namespace {

// Must stay in character-code order for the binary search and in step with TokenKind: AND at 1
// gives 23, XOR at 33 gives 55. Entry 0 only fills the place.
const char* const KeywordTable[34] = {
    "", "AND", "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DO", "DOWNTO", "ELSE", "END",
    "EXTERNAL", "FOR", "FUNCTION", "IF", "INLINE", "MOD", "NIL", "NOT", "OF", "OR",
    "PROCEDURE", "PROGRAM", "RECORD", "REPEAT", "SHL", "SHR", "THEN", "TO", "TYPE",
    "UNTIL", "VAR", "WHILE", "XOR"};

const char* const SymbolNames[23] = {
    "no token", "(", ")", "*", "+", ",", "-", ".", "..", "/", ":", ":=", ";",
    "<", "<=", "<>", "=", ">", ">=", "@", "[", "]", "^"};

// Character-code order; a prefix is smaller than the longer text.
int Compare(const char* s, size_t len, const char* k) {
  size_t klen = std::strlen(k);
  size_t n = len < klen ? len : klen;
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(k[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (len == klen) return 0;
  return len < klen ? -1 : 1;
}

}  // namespace

uint8_t FindKeyword(const char* s, size_t len) {
  // For "DO" the probes are NIL, DOWNTO, CASE, DIV and DO at 7, giving 29, which is TokDo.
  int lo = 1, hi = 33, mid;
  bool found;
  do {
    mid = (lo + hi) / 2;
    int c = Compare(s, len, KeywordTable[mid]);
    if (c > 0) lo = mid + 1; else hi = mid - 1;
    found = c == 0;
  } while (!found && lo <= hi);
  return found ? static_cast<uint8_t>(mid + 22) : 0;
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
