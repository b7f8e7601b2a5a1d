// A program of x87 operations whose results Unicorn got wrong (FYL2X of
// zero, negative numbers and NaN; FSIN, FCOS and FSINCOS of infinities),
// with their expected output: for each result the single's bits (high
// word, low word) and then the stack's TOP (status word AND 3800h), which
// must be 0 again once everything is popped.
#pragma once
#include <cstdint>
#include <string>

#include "mz_image.hpp"

namespace mz {

inline void x87Program(Asm& a) {
  struct Op {
    std::uint32_t y;    // for FYL2X, pushed first; else none
    std::uint32_t x;
    std::uint8_t second;  // D9 xx
    int results;
  };
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  const Op ops[] = {
      {0x3F800000, 0x00000000, 0xF1, 1},  // 1 * log2(+0): -inf
      {0x3F800000, 0x80000000, 0xF1, 1},  // 1 * log2(-0): -inf
      {0xBF800000, 0x00000000, 0xF1, 1},  // -1 * log2(0): +inf
      {0x00000000, 0x00000000, 0xF1, 1},  // 0 * log2(0): NaN
      {0x3F800000, 0xBF800000, 0xF1, 1},  // log2(-1): NaN
      {0x3F800000, 0xFF800000, 0xF1, 1},  // log2(-inf): NaN
      {0x3F800000, 0x7FC00000, 0xF1, 1},  // log2(NaN): the NaN
      {0x3F800000, 0x7F800000, 0xF1, 1},  // log2(+inf): +inf
      {0x3F800000, 0x41000000, 0xF1, 1},  // log2(8): 3
      {kNone, 0x7F800000, 0xFE, 1},       // sin(+inf): NaN
      {kNone, 0xFF800000, 0xFE, 1},       // sin(-inf): NaN
      {kNone, 0x7F800000, 0xFF, 1},       // cos(+inf): NaN
      {kNone, 0xFF800000, 0xFB, 2},       // sincos(-inf): NaN, NaN
      {kNone, 0x00000000, 0xFE, 1},       // sin(0): 0
  };
  int n = 0;
  for (const Op& op : ops) {
    std::string x = "x" + std::to_string(n), y = "y" + std::to_string(n);
    ++n;
    a.op({0xDB, 0xE3});  // fninit
    if (op.y != kNone) a.op({0xD9, 0x06}).addr(y);  // fld dword [y]
    a.op({0xD9, 0x06}).addr(x).op({0xD9, op.second});
    for (int k = 0; k < op.results; ++k) {
      a.op({0xD9, 0x1E}).addr("r");                                    // fstp dword [r]
      a.op({0xA1}).addr("r", 2).printAx().op({0xA1}).addr("r").printAx();  // mov ax, [r + 2]; mov ax, [r]
    }
    a.op({0xDF, 0xE0}).op({0x25, 0x00, 0x38}).printAx();  // fnstsw ax; and ax, 3800h
    a.jmp("next" + std::to_string(n));
    auto word = [&](std::uint32_t v) { a.raw({std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}); };
    a.label(x);
    word(op.x);
    a.label(y);
    word(op.y);
    a.label("next" + std::to_string(n));
  }
  a.exit(0);
  a.label("r").raw({0, 0, 0, 0});
}

inline const char* x87ProgramOutput() {
  return "FF80 0000 0000 FF80 0000 0000 7F80 0000 0000 FFC0 0000 0000 FFC0 0000 0000 FFC0 0000 0000 "
         "7FC0 0000 0000 7F80 0000 0000 4040 0000 0000 FFC0 0000 0000 FFC0 0000 0000 FFC0 0000 0000 "
         "FFC0 0000 FFC0 0000 0000 0000 0000 0000 ";
}

}  // namespace mz
