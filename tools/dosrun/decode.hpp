// Length of 16-bit real-mode x86 instructions (386 set with 66h/67h
// prefixes, x87 escapes).  Used to turn the size of a translated block into
// an instruction count without paying for a per-instruction hook.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dosrun {

// Returns the length in bytes of the instruction at code[0..avail), at least
// 1 and at most avail (an instruction cut short by avail counts as avail).
std::size_t instructionLength(const std::uint8_t* code, std::size_t avail);

// Number of instructions in a block of size bytes starting at code.
unsigned instructionsInBlock(const std::uint8_t* code, std::size_t size);

// Number of prefix bytes before the opcode at code[0..avail).
std::size_t prefixLength(const std::uint8_t* code, std::size_t avail);

// Offset of the first instruction in the block that the CPU emulator cannot
// run safely (moves to or from a debug register), or -1 if there is none.
// It decodes the block; mayBeUnsafe says first whether that is needed.
long unsafeInstruction(const std::uint8_t* code, std::size_t size);

// Whether the block may hold a debug-register move: the byte pair 0F 21 or
// 0F 23 somewhere.  Asked of every block executed, so it looks at seven
// pairs at a time; code[size + 7] must be readable.
inline bool mayBeUnsafe(const std::uint8_t* code, std::size_t size) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  auto zeroBytes = [](std::uint64_t x) { return (x - ones) & ~x & highs; };  // exact up to the first
  for (std::size_t i = 0; i + 1 < size; i += 7) {
    std::uint64_t v;
    std::memcpy(&v, code + i, 8);
    std::uint64_t first = zeroBytes(v ^ (0x0F * ones));                  // byte k is 0Fh
    std::uint64_t second = zeroBytes(((v >> 8) | (0x02 * ones)) ^ (0x23 * ones));  // byte k+1 is 21h or 23h
    std::uint64_t hit = first & second & ((std::uint64_t(1) << 56) - 1);  // pairs starting at 0..6
    std::size_t left = size - 1 - i;
    if (left < 7) hit &= (std::uint64_t(1) << (8 * left)) - 1;
    if (hit) return true;
  }
  return false;
}

}  // namespace dosrun
