// -O2: a pointer's ES:BX kept across statements (codegen/optptr.h).
#include "codegen/optptr.h"

#include "codegen/buffers.h"
#include "codegen/encoders.h"
#include "source/compilation.h"

namespace opt {

namespace {

// One pointer is remembered at a time: a later load overwrites it. Forgetting clears just Known,
// so Reg and Var count only while it is set.
struct PointerMemo {
  bool Known = false;
  uint8_t Reg = 0;
  Operand Var;
  int32_t End = 0;  // the code position after the load
};
PointerMemo Ptr;
// Nesting depth of VettedCode scopes; above zero, PointerNoteBytes ignores what it is given.
int Vetted = 0;
int PendingImm = 0;  // bytes of the immediate that the last EmitMemOp's caller emits next

// A cell that no register addresses: a global, or one of this frame.
bool FixedCell(const Operand& o) {
  if (o.Index) return false;
  return o.Bp ? o.Seg == SS : o.Seg == DS;
}

// Both ranges are half-open. With the pointer at 10..13, a 2-byte write at 8 ends before it, but a
// 4-byte write at 8 reaches 10 and 11. A frame cell and a global count as disjoint.
bool Overlaps(const Operand& o, int32_t size) {
  if (o.Bp != Ptr.Var.Bp) return false;
  int32_t a = o.Disp, v = Ptr.Var.Disp;
  return a < v + 4 && v < a + size;
}

// A write through an index or another segment could land on the variable, so it forgets without
// comparing addresses.
void MemoryWritten(const Operand& o, int32_t size) {
  if (!FixedCell(o) || Overlaps(o, size)) Ptr.Known = false;
}

}  // namespace

void NotePointerLoad(uint8_t r, const Operand& var) {
  // Must run after the load is emitted, since End takes CodeSize. A load that doesn't qualify
  // still drops the old memo, as it has replaced ES.
  Ptr.Known = OptimizeMore && (r == BX || r == SI) && FixedCell(var);
  Ptr.Reg = r;
  Ptr.Var = var;
  Ptr.End = CodeSize;
}

int PointerRegOf(const Operand& var) {
  if (!OptimizeMore || !Ptr.Known || !FixedCell(var)) return -1;
  const Operand& v = Ptr.Var;
  if (v.Seg != var.Seg || v.Bp != var.Bp || v.Disp != var.Disp || v.Absolute != var.Absolute) return -1;
  return Ptr.Reg;
}

void ForgetPointer() { Ptr.Known = false; }

void PointerCodeTakenBack(int32_t start) {
  // Taking back code from before End removes at least part of the load itself; a start equal to
  // End leaves it whole.
  if (start < Ptr.End) Ptr.Known = false;
}

// Only the flag is saved, not Reg or Var, so the scope must neither load another pointer nor
// change the register, ES or the variable.
KeptPointer::KeptPointer() : Known(Ptr.Known) {}
KeptPointer::~KeptPointer() { Ptr.Known = Known; }

VettedCode::VettedCode() {
  // The outermost scope clears a leftover count, which would otherwise let later unrelated bytes
  // pass as an immediate.
  if (Vetted++ == 0) PendingImm = 0;
}
VettedCode::~VettedCode() { --Vetted; }

void PointerNoteBytes(const uint8_t* s, int n) {
  if (!Ptr.Known || Vetted > 0 || n <= 0) return;
  // An immediate may come in pieces: after 81 /7 with a dword operand, four bytes or two words use
  // up the count of 4.
  if (n <= PendingImm) {
    PendingImm -= n;
    return;
  }
  PendingImm = 0;
  // A jump changes nothing here; where it lands is a label.
  bool jump = (n == 2 && ((s[0] & 0xF0) == 0x70 || s[0] == 0xEB)) || (n == 3 && s[0] == 0xE9) ||
              (n == 4 && s[0] == 0x0F && (s[1] & 0xF0) == 0x80) ||
              (n == 3 && s[0] == 0x90 && s[1] == 0x90 && s[2] == 0x90);
  // A jump must arrive whole in one call: 0F 84 without its displacement is not recognised and
  // forgets.
  if (!jump) Ptr.Known = false;
}

void PointerNoteRegWrite(uint8_t r) {
  if (r == Ptr.Reg) Ptr.Known = false;
}

void PointerNoteMemOp(std::initializer_list<uint8_t> opcode, uint8_t regField, bool wide, const Operand& o) {
  if (!Ptr.Known) return;
  const uint8_t* c = opcode.begin();
  // Byte operations are counted as 2 bytes too, which can only forget too early, not too late.
  int32_t size = wide ? 4 : 2;
  if (opcode.size() == 1) {
    uint8_t a = c[0];
    if (a == 0x80 || a == 0x83 || a == 0xC0 || a == 0xC1 || a == 0xC6 || (a == 0xF6 && regField == 0))
      PendingImm = 1;
    else if (a == 0x81 || a == 0xC7 || (a == 0xF7 && regField == 0))
      PendingImm = size;
  }
  if (opcode.size() == 2 && c[0] == 0x0F) {
    switch (c[1]) {
      case 0xB6: case 0xB7: case 0xBE: case 0xBF: case 0xAF:  // movzx, movsx, imul r,m
        PointerNoteRegWrite(regField);
        return;
      default:
        // The rest of the 0F group, bt among them, is not analysed and forgets.
        if ((c[1] & 0xF0) == 0x90) return MemoryWritten(o, 1);  // setcc
        Ptr.Known = false;
        return;
    }
  }
  if (opcode.size() != 1) {
    Ptr.Known = false;
    return;
  }
  switch (c[0]) {
    // op r,m: the register is written, the memory read.
    case 0x8B: case 0x03: case 0x0B: case 0x13: case 0x1B: case 0x23: case 0x2B: case 0x33: case 0x8D:
      PointerNoteRegWrite(regField);
      return;
    case 0x8A: case 0x02: case 0x0A: case 0x12: case 0x1A: case 0x22: case 0x2A: case 0x32:
      // BH is 7 and masks to 3, BX; unmasked, DH (6) would be taken for SI and BH would be missed.
      PointerNoteRegWrite(regField & 3);  // AL..BL, AH..BH
      return;
    // Reads only.
    case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x84: case 0x85:
    case 0xD8: case 0xDA: case 0xDC: case 0xDE:
      return;
    case 0x80: case 0x81: case 0x83:
      // /7 is cmp, which writes nothing.
      if (regField != 7) MemoryWritten(o, size);
      return;
    case 0xF6: case 0xF7:  // test; not, neg; mul, div (EAX, EDX)
      if (regField == 2 || regField == 3) MemoryWritten(o, size);
      else if (regField == 1) Ptr.Known = false;
      return;
    case 0xFE: case 0xFF:
      if (regField <= 1) MemoryWritten(o, size);    // inc, dec
      else if (regField != 6) Ptr.Known = false;    // a call or a jump; push reads
      return;
    case 0xD9:
      // /7 stores a 2-byte control word, covered by the 4; fldenv and fstenv (/4, /6) forget.
      if (regField == 2 || regField == 3 || regField == 7) MemoryWritten(o, 4);
      else if (regField != 0 && regField != 5) Ptr.Known = false;
      return;
    case 0xDB:
      if (regField == 1 || regField == 2 || regField == 3) MemoryWritten(o, 4);
      else if (regField == 7) MemoryWritten(o, 10);
      else if (regField != 0 && regField != 5) Ptr.Known = false;
      return;
    case 0xDD:
      if (regField >= 1 && regField <= 3) MemoryWritten(o, 8);
      else if (regField == 7) MemoryWritten(o, 2);
      else if (regField != 0) Ptr.Known = false;
      return;
    case 0xDF:
      if (regField >= 1 && regField <= 3) MemoryWritten(o, 2);
      else if (regField == 7) MemoryWritten(o, 8);
      else if (regField != 0 && regField != 5) Ptr.Known = false;
      return;
    // Stores: the memory written.
    case 0x88: case 0x89: case 0xC6: case 0xC7: case 0x00: case 0x01: case 0x08: case 0x09: case 0x10:
    case 0x11: case 0x18: case 0x19: case 0x20: case 0x21: case 0x28: case 0x29: case 0x30: case 0x31:
    case 0xD0: case 0xD1: case 0xD2: case 0xD3: case 0xC0: case 0xC1:
      MemoryWritten(o, size);
      return;
    default:
      // An unlisted opcode, such as les or a move to ES, may change what is held.
      Ptr.Known = false;
  }
}

}  // namespace opt
