/*
 * Maps reserved words to token kinds, and token kinds back to text for messages. Both directions
 * rely on the word table following the order of the kinds, entry k being kind k + 22. The slot
 * table is built at compile time, so a lookup costs one hash and at most one compare.
 */
#include "scanner/tokens.h"

#include <cstring>

Token CurrentToken;

namespace {

constexpr const char* KeywordTable[34] = {
    "", "AND", "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DO", "DOWNTO", "ELSE", "END",
    "EXTERNAL", "FOR", "FUNCTION", "IF", "INLINE", "MOD", "NIL", "NOT", "OF", "OR",
    "PROCEDURE", "PROGRAM", "RECORD", "REPEAT", "SHL", "SHR", "THEN", "TO", "TYPE",
    "UNTIL", "VAR", "WHILE", "XOR"};

const char* const SymbolNames[23] = {
    "no token", "(", ")", "*", "+", ",", "-", ".", "..", "/", ":", ":=", ";",
    "<", "<=", "<>", "=", ">", ">=", "@", "[", "]", "^"};

// The reserved words by a hash of their first and last letters and their
// length, which no two of them share: one slot to look at per word.
constexpr unsigned KeywordSlot(const char* s, size_t len) {
  return (static_cast<unsigned char>(s[0]) + 2u * static_cast<unsigned char>(s[len - 1]) + 22u * len) & 127u;
}

constexpr size_t Length(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

struct KeywordSlots {
  uint8_t Word[128] = {};
  uint8_t Len[34] = {};
  bool Unique = true;
  constexpr KeywordSlots() {
    for (int k = 1; k <= 33; ++k) {
      unsigned slot = KeywordSlot(KeywordTable[k], Length(KeywordTable[k]));
      // Entry 0 is never stored, so 0 marks a free slot.
      if (Word[slot] != 0) Unique = false;
      Word[slot] = static_cast<uint8_t>(k);
      Len[k] = static_cast<uint8_t>(Length(KeywordTable[k]));
    }
  }
};
constexpr KeywordSlots Slots;
static_assert(Slots.Unique, "two reserved words share a slot");

}  // namespace

// The word must already be in upper case. The length test also keeps an empty word out of the
// hash. DO gives 68 + 158 + 44 = 270, slot 14, which holds 7, so the kind is 29.
uint8_t FindKeyword(const char* s, size_t len) {
  if (len < 2 || len > 9) return 0;
  uint8_t k = Slots.Word[KeywordSlot(s, len)];
  if (k == 0 || Slots.Len[k] != len || std::memcmp(KeywordTable[k], s, len) != 0) return 0;
  return static_cast<uint8_t>(k + 22);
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
