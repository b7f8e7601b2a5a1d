/*
 * Encodes short 16-bit register instructions, adding the register number to the opcode or packing
 * it into a ModRM byte. All bytes pass through EmitByte, directly or by EmitWord, and so follow
 * its pass and flushing rules.
 */
#include "codegen/buffers.h"
#include "codegen/ops.h"

void EmitPushReg(uint8_t r) { EmitByte(static_cast<uint8_t>(0x50 + r)); }
void EmitPopReg(uint8_t r) { EmitByte(static_cast<uint8_t>(0x58 + r)); }
void EmitPushSeg(uint8_t s) { EmitByte(static_cast<uint8_t>(0x06 + 8 * s)); }
void EmitPopSeg(uint8_t s) { EmitByte(static_cast<uint8_t>(0x07 + 8 * s)); }
void EmitModRMReg(uint8_t rm, uint8_t reg) { EmitByte(static_cast<uint8_t>(0xC0 + 8 * reg + rm)); }

void EmitXorRegReg(uint8_t d, uint8_t s) {
  EmitByte(0x33);
  EmitModRMReg(s, d);
}

// XOR is a byte shorter than MOV but changes the flags, so allowXor must be false where flags have
// to survive.
void EmitMovRegImm(uint8_t r, bool allowXor, int32_t v) {
  if (allowXor && v == 0) {
    EmitXorRegReg(r, r);
  } else {
    EmitByte(static_cast<uint8_t>(0xB8 + r));
    EmitWord(static_cast<uint16_t>(v));
  }
}

void EmitAddRegImm(uint8_t r, int32_t n) {
  if (n == 0) return;
  if (n == 1) {
    EmitByte(static_cast<uint8_t>(0x40 + r));
  } else if (r == AX) {
    EmitByte(0x05);
    EmitWord(static_cast<uint16_t>(n));
  } else {
    EmitByte(0x81);
    EmitModRMReg(r, 0);
    EmitWord(static_cast<uint16_t>(n));
  }
}

void EmitSubRegImm(uint8_t r, int32_t n) {
  if (n == 0) return;
  if (n == 1) {
    EmitByte(static_cast<uint8_t>(0x48 + r));
  } else if (r == AX) {
    EmitByte(0x2D);
    EmitWord(static_cast<uint16_t>(n));
  } else {
    EmitByte(0x81);
    EmitByte(static_cast<uint8_t>(0xE8 + r));
    EmitWord(static_cast<uint16_t>(n));
  }
}

// Opcode 89 has its source in the reg field, the reverse of 33 and 03, hence the swapped ModRM
// arguments.
void EmitMovRegReg(uint8_t d, uint8_t s) {
  if (d == s) return;
  EmitByte(0x89);
  EmitModRMReg(d, s);
}

void EmitAddRegReg(uint8_t d, uint8_t s) {
  EmitByte(0x03);
  EmitModRMReg(s, d);
}
