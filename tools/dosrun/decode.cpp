/*
 * Finds where x86 instructions end by working out their length, without running them or naming
 * their operation. Two opcode tables say whether a ModRM byte and what kind of immediate follow;
 * instructionLength adds prefixes, displacement and operand size to that. The block functions step
 * from one instruction to the next with it, either to count them or to look for debug-register
 * moves. The code keeps no state, and lengths assume 16-bit defaults unless a 66h or 67h prefix is
 * present.
 */
#include "decode.hpp"

namespace dosrun {
namespace {

// What follows an opcode: a ModRM byte and an immediate of some size.
enum Imm : std::uint8_t {
  None = 0,
  Ib,     // 8-bit immediate
  Iw,     // 16-bit immediate
  Iz,     // 16 or 32 bits by operand size
  Ap,     // far pointer: Iz + 16-bit segment
  Ov,     // memory offset: 16 or 32 bits by address size
  IwIb,   // ENTER
  Grp3,   // F6/F7: immediate only for TEST (reg 0 and 1)
};

struct Form {
  bool modrm;
  Imm imm;
};

// Layout for opcodes outside the 0F map. Irregular opcodes are listed singly and the regular runs
// are tested as ranges after the switch; whatever is left has no operand bytes.
Form oneByte(std::uint8_t op) {
  // The arithmetic opcodes repeat every eight: four ModRM forms, then AL with a byte and AX with a
  // full-size immediate.
  if (op < 0x40) {
    switch (op & 7) {
      case 0: case 1: case 2: case 3: return {true, None};
      case 4: return {false, Ib};
      case 5: return {false, Iz};
      default: return {false, None};  // segment push/pop, BCD adjusts
    }
  }
  if (op < 0x60) return {false, None};
  switch (op) {
    case 0x62: case 0x63: return {true, None};
    case 0x68: return {false, Iz};
    case 0x69: return {true, Iz};
    case 0x6A: return {false, Ib};
    case 0x6B: return {true, Ib};
    case 0x80: case 0x82: case 0x83: return {true, Ib};
    case 0x81: return {true, Iz};
    case 0x9A: return {false, Ap};
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: return {false, Ov};
    case 0xA8: return {false, Ib};
    case 0xA9: return {false, Iz};
    case 0xC0: case 0xC1: return {true, Ib};
    case 0xC2: case 0xCA: return {false, Iw};
    case 0xC4: case 0xC5: return {true, None};
    case 0xC6: return {true, Ib};
    case 0xC7: return {true, Iz};
    case 0xC8: return {false, IwIb};
    case 0xCD: case 0xD4: case 0xD5: return {false, Ib};
    case 0xE8: case 0xE9: return {false, Iz};
    case 0xEA: return {false, Ap};
    case 0xF6: case 0xF7: return {true, Grp3};
    case 0xFE: case 0xFF: return {true, None};
    default: break;
  }
  if (op >= 0x70 && op <= 0x7F) return {false, Ib};
  if (op >= 0x84 && op <= 0x8F) return {true, None};
  if (op >= 0xB0 && op <= 0xB7) return {false, Ib};
  if (op >= 0xB8 && op <= 0xBF) return {false, Iz};
  if (op >= 0xD0 && op <= 0xD3) return {true, None};
  if (op >= 0xD8 && op <= 0xDF) return {true, None};  // x87
  if (op >= 0xE0 && op <= 0xE7) return {false, Ib};  // LOOP, JCXZ, IN/OUT imm
  if (op == 0xEB) return {false, Ib};
  return {false, None};
}

// Layout by the byte after 0F. Here a ModRM byte is the default, so an opcode without one must be
// listed.
Form twoByte(std::uint8_t op) {
  if (op >= 0x80 && op <= 0x8F) return {false, Iz};  // Jcc rel16/32
  switch (op) {
    case 0x05: case 0x06: case 0x07: case 0x08: case 0x09: case 0x0B: case 0x0E:
    case 0x77:
    case 0xA0: case 0xA1: case 0xA2: case 0xA8: case 0xA9: case 0xAA:
      return {false, None};
    case 0x70: case 0x71: case 0x72: case 0x73: case 0xA4: case 0xAC:
    case 0xBA: case 0xC2: case 0xC4: case 0xC5: case 0xC6:
      return {true, Ib};
    default: break;
  }
  if (op >= 0x30 && op <= 0x37) return {false, None};  // RDTSC and kin
  if (op >= 0xC8 && op <= 0xCF) return {false, None};  // BSWAP
  return {true, None};
}

}  // namespace

std::size_t instructionLength(const std::uint8_t* code, std::size_t avail) {
  std::size_t i = 0;
  bool opsize32 = false, addr32 = false;
  // Zero becomes 1 so that a caller stepping through a block moves forward, and a length past the
  // end is cut to what is there.
  auto clamp = [avail](std::size_t n) { return n == 0 ? 1 : (n > avail ? avail : n); };
  // Prefixes; the CPU refuses more than 15 bytes in all.
  for (; i < avail && i < 15; ++i) {
    std::uint8_t b = code[i];
    if (b == 0x66) opsize32 = true;
    else if (b == 0x67) addr32 = true;
    else if (b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0x64 ||
             b == 0x65 || b == 0xF0 || b == 0xF2 || b == 0xF3) continue;
    else break;
  }
  if (i >= avail) return clamp(i);
  std::uint8_t op = code[i++];
  Form form;
  if (op == 0x0F) {
    if (i >= avail) return clamp(i);
    std::uint8_t op2 = code[i++];
    if (op2 == 0x38 || op2 == 0x3A) {  // three-byte maps
      if (i >= avail) return clamp(i);
      ++i;
      form = {true, op2 == 0x3A ? Ib : None};
    } else {
      form = twoByte(op2);
    }
  } else {
    form = oneByte(op);
  }
  std::size_t imm = 0;
  // 66h widens the immediate from 2 to 4 bytes. Repeating the prefix does not switch back.
  std::size_t z = opsize32 ? 4 : 2;
  switch (form.imm) {
    case None: break;
    case Ib: imm = 1; break;
    case Iw: imm = 2; break;
    case Iz: imm = z; break;
    case Ap: imm = z + 2; break;
    case Ov: imm = addr32 ? 4 : 2; break;
    case IwIb: imm = 3; break;
    case Grp3: break;  // decided by the ModRM reg field below
  }
  if (form.modrm) {
    if (i >= avail) return clamp(i);
    std::uint8_t m = code[i++];
    unsigned mod = m >> 6, rm = m & 7, reg = (m >> 3) & 7;
    // F6 with reg 0 or 1 is TEST with one immediate byte, and F7 takes a full-size one. The other
    // operations of the group have none.
    if (form.imm == Grp3 && reg < 2) imm = (op == 0xF6) ? 1 : z;
    // Mod 3 names a register, so no address bytes follow.
    if (mod != 3) {
      if (addr32) {
        if (rm == 4) {
          if (i >= avail) return clamp(i);
          std::uint8_t sib = code[i++];
          // With mod 0, SIB base 5 means no base register but a 32-bit displacement.
          if (mod == 0 && (sib & 7) == 5) i += 4;
        }
        if (mod == 0 && rm == 5) i += 4;
        else if (mod == 1) i += 1;
        else if (mod == 2) i += 4;
      } else {
        // With mod 0, rm 6 is a plain 16-bit address instead of [BP].
        if (mod == 0 && rm == 6) i += 2;
        else if (mod == 1) i += 1;
        else if (mod == 2) i += 2;
      }
    }
  }
  // For C7 06 34 12 78 56 this is opcode 1, ModRM 1, displacement 2 and immediate 2, together 6.
  return clamp(i + imm);
}

unsigned instructionsInBlock(const std::uint8_t* code, std::size_t size) {
  unsigned n = 0;
  // Each length is at least 1 and at most what remains, so the loop ends exactly at size. A
  // cut-off last instruction counts as one.
  for (std::size_t at = 0; at < size; ++n) at += instructionLength(code + at, size - at);
  return n;
}

}  // namespace dosrun

namespace dosrun {

// The prefix set and the limit of 15 must match the loop in instructionLength, because
// unsafeInstruction uses both on the same bytes.
std::size_t prefixLength(const std::uint8_t* code, std::size_t avail) {
  std::size_t i = 0;
  while (i < avail && i < 15 &&
         (code[i] == 0x66 || code[i] == 0x67 || code[i] == 0x26 || code[i] == 0x2E || code[i] == 0x36 ||
          code[i] == 0x3E || code[i] == 0x64 || code[i] == 0x65 || code[i] == 0xF0 || code[i] == 0xF2 ||
          code[i] == 0xF3))
    ++i;
  return i;
}

long unsafeInstruction(const std::uint8_t* code, std::size_t size) {
  // Unicorn crashes the host on a breakpoint armed through DR7, so all the
  // debug-register moves (0F 21, 0F 23) are refused.
  auto drMove = [](const std::uint8_t* p) { return p[0] == 0x0F && (p[1] | 2) == 0x23; };
  // Stepping by whole instructions keeps a 0F 21 pair inside an immediate or displacement from
  // being taken for an opcode.
  for (std::size_t at = 0; at < size; at += instructionLength(code + at, size - at)) {
    std::size_t op = at + prefixLength(code + at, size - at);
    // The result is the start of the instruction with its prefixes, not the opcode's position.
    if (op + 1 < size && drMove(code + op)) return long(at);
  }
  return -1;
}

}  // namespace dosrun
