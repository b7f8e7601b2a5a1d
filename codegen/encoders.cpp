/*
 * Turns registers, immediates and memory operands into x86 bytes and hands them to the emission
 * entry points, which append them at the current code position. The first encoders are 16-bit
 * register forms, and the later ones build 32-bit instructions and memory operands. A memory
 * instruction goes out as size prefix, segment prefix, opcode, then ModRM with displacement.
 * Several encoders pick a shorter form by value, so callers must not assume a fixed length.
 */
#include "codegen/encoders.h"

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/ops.h"
#include "codegen/optptr.h"
#include "codegen/regalloc.h"

void EmitPushReg(uint8_t r) { EmitByte(static_cast<uint8_t>(0x50 + r)); }
void EmitPopReg(uint8_t r) { EmitByte(static_cast<uint8_t>(0x58 + r)); }
void EmitPushSeg(uint8_t s) { EmitByte(static_cast<uint8_t>(0x06 + 8 * s)); }
// CS must not be passed: 07+8 gives 0F, which starts a two-byte opcode instead of a pop.
void EmitPopSeg(uint8_t s) { EmitByte(static_cast<uint8_t>(0x07 + 8 * s)); }
void EmitModRMReg(uint8_t rm, uint8_t reg) { EmitByte(static_cast<uint8_t>(0xC0 + 8 * reg + rm)); }

void EmitXorRegReg(uint8_t d, uint8_t s) {
  // Opcode 33 has its destination in the reg field, hence the swapped arguments: xor bx,ax is 33
  // D8.
  EmitByte(0x33);
  EmitModRMReg(s, d);
}

// The XOR form changes the flags and is one byte shorter. With allowXor false the flags survive
// and the length is three bytes for any v.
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
  // INC leaves the carry flag alone, so no caller can test carry after this.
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
    // E8 is C0 + 8*5, the /5 (SUB) member of the 81 group: sub bx,8 becomes 81 EB 08 00.
    EmitByte(static_cast<uint8_t>(0xE8 + r));
    EmitWord(static_cast<uint16_t>(n));
  }
}

void EmitMovRegReg(uint8_t d, uint8_t s) {
  if (d == s) return;
  EmitByte(0x89);
  EmitModRMReg(d, s);
}

void EmitAddRegReg(uint8_t d, uint8_t s) {
  EmitByte(0x03);
  EmitModRMReg(s, d);
}

// ---- the optimising generator's encoders ------------------------------

uint16_t OperandRegs(const Operand& o) {
  uint16_t m = 0;
  if (o.Bp) m |= 1 << BP;
  if (o.Index & IndexBX) m |= 1 << BX;
  if (o.Index & IndexSI) m |= 1 << SI;
  if (o.Index & IndexDI) m |= 1 << DI;
  return m;
}

void EmitModRM(uint8_t regField, const Operand& o) {
  uint8_t reg = static_cast<uint8_t>(regField << 3);
  if (!o.Bp && !o.Index) {
    EmitByte(static_cast<uint8_t>(0x06 | reg));
    EmitWord(static_cast<uint16_t>(o.Disp));
    return;
  }
  uint8_t rm;
  // BP pairs only with SI or DI in 16-bit addressing, so an operand must not ask for BP and BX
  // together.
  if (o.Bp) rm = (o.Index & IndexSI) ? 2 : (o.Index & IndexDI) ? 3 : 6;
  else if (o.Index == (IndexBX | IndexSI)) rm = 0;
  else if (o.Index == (IndexBX | IndexDI)) rm = 1;
  else if (o.Index == IndexSI) rm = 4;
  else if (o.Index == IndexDI) rm = 5;
  else rm = 7;
  int16_t d = static_cast<int16_t>(o.Disp);
  // A short form chosen by value could change length from one pass to the next and shift all code
  // after it.
  if (o.Absolute) {
    EmitByte(static_cast<uint8_t>(0x80 | reg | rm));
    EmitWord(static_cast<uint16_t>(d));
  } else if (d == 0 && rm != 6) {
    EmitByte(static_cast<uint8_t>(reg | rm));
  } else if (FitsInt8(d)) {
    EmitByte(static_cast<uint8_t>(0x40 | reg | rm));
    EmitByte(static_cast<uint8_t>(d));
  } else {
    EmitByte(static_cast<uint8_t>(0x80 | reg | rm));
    EmitWord(static_cast<uint16_t>(d));
  }
}

void EmitSegPrefix(const Operand& o) {
  uint8_t def = o.Bp ? SS : DS;
  if (o.Seg == def) return;
  // Indexed by segment register number: ES, CS, SS, DS.
  static const uint8_t prefix[] = {0x26, 0x2E, 0x36, 0x3E};
  EmitByte(prefix[o.Seg]);
}

void EmitMemOp(bool wide, std::initializer_list<uint8_t> opcode, uint8_t regField, const Operand& o) {
  opt::VettedCode vetted;
  if (OptimizeMore) opt::PointerNoteMemOp(opcode, regField, wide, o);
  // True means the operation has been dealt with there, so no memory form may follow.
  if (RegMemOp(wide, opcode, regField, o)) return;
  if (wide) EmitByte(0x66);
  EmitSegPrefix(o);
  EmitBytes(opcode);
  EmitModRM(regField, o);
}

Operand DataCell(int32_t address) {
  Operand o;
  o.Disp = address;
  o.Absolute = true;
  return o;
}

void EmitMovReg32Imm(uint8_t r, int32_t v) {
  opt::PointerNoteRegWrite(r);
  opt::VettedCode vetted;
  EmitBytes({0x66, static_cast<uint8_t>(0xB8 + r)});
  EmitDword(static_cast<uint32_t>(v));
}

void EmitMovReg32Reg(uint8_t d, uint8_t s) {
  // Noted even when d equals s and no bytes go out.
  opt::PointerNoteRegWrite(d);
  opt::VettedCode vetted;
  if (d != s) EmitBytes({0x66, 0x89, static_cast<uint8_t>(0xC0 + 8 * s + d)});
}

// op r32, imm with the short form where it fits: /n of the 81/83 group.
void EmitAluImm(uint8_t n, uint8_t r, int32_t v) {
  // /7 is CMP, which leaves r unchanged.
  if (n != 7) opt::PointerNoteRegWrite(r);
  opt::VettedCode vetted;
  // The processor sign-extends the byte: 127 takes four bytes in all, 128 takes seven.
  if (FitsInt8(v)) {
    EmitBytes({0x66, 0x83, static_cast<uint8_t>(0xC0 + 8 * n + r), static_cast<uint8_t>(v)});
  } else {
    EmitBytes({0x66, 0x81, static_cast<uint8_t>(0xC0 + 8 * n + r)});
    EmitDword(static_cast<uint32_t>(v));
  }
}

// A backward jump (E9 or, where it fits, EB) or a backward conditional jump.
void EmitJumpBack(int cc, int32_t target) {
  opt::VettedCode vetted;
  int32_t shortDisp = target - (CodeSize + 2);
  // Only the lower bound matters for a backward target. With CodeSize 200, target 74 gives -128
  // and stays short, while 73 needs the near form.
  if (shortDisp >= -128) {
    EmitByte(static_cast<uint8_t>(cc < 0 ? 0xEB : 0x70 + cc));
    EmitByte(static_cast<uint8_t>(shortDisp));
  } else if (cc < 0) {
    EmitBranch(0xE9, target);
  } else {
    EmitBytes({0x0F, static_cast<uint8_t>(0x80 + cc)});
    // CodeSize now lies past the two opcode bytes, so 2 more reaches the instruction's end.
    EmitWord(static_cast<uint16_t>(target - (CodeSize + 2)));
  }
}
