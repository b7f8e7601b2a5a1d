// The optimising code generator's instruction encoders: memory operands in
// 16-bit addressing and the 32-bit forms it uses. The plain generator's
// encoders are in ops.h; both are defined in encoders.cpp.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "codegen/ops.h"

constexpr uint8_t IndexBX = 1, IndexSI = 2;
// -O2: DI holding a FOR counter (codegen/regalloc.h), beside BX or BP only.
constexpr uint8_t IndexDI = 4;

// A memory operand in 16-bit addressing.
struct Operand {
  uint8_t Seg = DS;
  bool Bp = false;
  uint8_t Index = 0;      // IndexBX | IndexSI, or IndexDI
  int32_t Disp = 0;
  bool Absolute = false;  // a data offset: it differs between the passes, so always 16 bits
};

inline bool FitsInt8(int32_t v) { return v >= -128 && v <= 127; }

// The registers the operand's address uses (BP, BX, SI), as a mask.
uint16_t OperandRegs(const Operand& o);
// A data-segment cell at a fixed offset.
Operand DataCell(int32_t address);

void EmitModRM(uint8_t regField, const Operand& o);
void EmitSegPrefix(const Operand& o);
// [66] [segment] opcode modrm: an instruction on the operand.
void EmitMemOp(bool wide, std::initializer_list<uint8_t> opcode, uint8_t regField, const Operand& o);
void EmitMovReg32Imm(uint8_t r, int32_t v);
void EmitMovReg32Reg(uint8_t d, uint8_t s);
// op r32, imm with the short form where it fits: /n of the 81/83 group.
void EmitAluImm(uint8_t n, uint8_t r, int32_t v);
// A backward jump (E9 or, where it fits, EB) or a backward conditional jump
// (cc >= 0).
void EmitJumpBack(int cc, int32_t target);
