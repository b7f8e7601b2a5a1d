// Length of 16-bit real-mode x86 instructions (386 set with 66h/67h
// prefixes, x87 escapes).  Used to turn the size of a translated block into
// an instruction count without paying for a per-instruction hook.
#pragma once
#include <cstddef>
#include <cstdint>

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
long unsafeInstruction(const std::uint8_t* code, std::size_t size);

// Whether the block holds the byte pair of a debug-register move (0F 21 or
// 0F 23) at all: rare, and cheap enough to ask of every block executed.
inline bool mayBeUnsafe(const std::uint8_t* code, std::size_t size) {
  for (std::size_t i = 0; i + 1 < size; ++i)
    if (code[i] == 0x0F && (code[i + 1] | 2) == 0x23) return true;
  return false;
}

}  // namespace dosrun
