// -O2: the far pointer variable whose value ES and an index register still
// hold from an earlier statement (les bx,[p]), so that the next p^ takes
// them again instead of loading them once more.
//
// What they hold is kept only while every byte emitted since is known not
// to touch them or the variable: code comes through a vetted encoder
// (EmitMemOp, whose opcode says what it writes; a register move, a jump)
// or it is forgotten. A label, a patched jump, a call, a store that might
// reach the variable (through ES, an index or a pointer) and any write of
// the register or of ES forget it too.
#pragma once
#include <cstdint>
#include <initializer_list>

struct Operand;

namespace opt {

// les r,[var] was emitted for a 4-byte variable at a fixed address.
void NotePointerLoad(uint8_t r, const Operand& var);
// The register (BX or SI) that holds var's offset, ES its segment; -1.
int PointerRegOf(const Operand& var);
void ForgetPointer();
// Code from `start` on is taken back, to be emitted anew.
void PointerCodeTakenBack(int32_t start);

// The emission entry points. Bytes that no vetted encoder emits.
void PointerNoteBytes(const uint8_t* s, int n);
// An instruction on a memory operand.
void PointerNoteMemOp(std::initializer_list<uint8_t> opcode, uint8_t regField, bool wide, const Operand& o);
// A register written by a vetted encoder.
void PointerNoteRegWrite(uint8_t r);
// What is known stays so across a barrier that is no label.
struct KeptPointer {
  KeptPointer();
  ~KeptPointer();
  bool Known;
};
// Code whose effect the encoder has already noted.
struct VettedCode {
  VettedCode();
  ~VettedCode();
};

}  // namespace opt
