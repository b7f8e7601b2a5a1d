// Machine code of the operations on values.
#include "codegen/buffers.h"
#include "codegen/items.h"
#include "codegen/checks.h"
#include "codegen/ops.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/types.h"

#include <vector>

std::vector<int32_t> HeapFailJumps;

namespace {

bool IsReal(uint8_t type) { return TypeTable[type].Kind == RealKind; }

// The stack top as the x87 operand: mov bx,sp.
void StackTopToBX() { EmitBytes({0x89, 0xE3}); }

}  // namespace

void PushConst(int32_t value) {
  if (OptimizeCode) return OptPushConst(value);
  EmitBytes({0x66, 0x68});
  EmitDword(static_cast<uint32_t>(value));
}

void PushVarPtr(int32_t address, uint8_t scope, uint8_t levelDiff) {
  if (OptimizeCode) return OptPushVarPtr(address, scope, levelDiff);
  if (scope == GlobalScope) {
    EmitBytes({0x1E, 0x68});
    EmitWord(static_cast<uint16_t>(address));
  } else if (scope == LocalScope) {
    EmitByte(0x16);
    if (levelDiff == 0) {
      EmitBytes({0x8D, 0x86});
    } else {
      EmitBytes({0x8B, 0x76, 0x08});
      for (int i = 1; i < levelDiff; ++i) EmitBytes({0x36, 0x8B, 0x74, 0x08});
      EmitBytes({0x8D, 0x84});
    }
    EmitWord(static_cast<uint16_t>(address));
    EmitByte(0x50);
  }
}

void DerefPtr(uint8_t type) {
  if (OptimizeCode) return OptDerefPtr(type);
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  EmitBytes({0x5E, 0x07});
  if (LoadsWithoutSign(type))
    EmitBytes({0x66, 0x26, 0x0F, 0xB6, 0x04});  // movzx eax,byte es:[si]: codes 0..255
  else if (size == 1)
    EmitBytes({0x26, 0x8A, 0x04, 0x98, 0x66, 0x98});
  else if (size == 2)
    EmitBytes({0x26, 0x8B, 0x04, 0x66, 0x98});
  else
    EmitBytes({0x66, 0x26, 0x8B, 0x04});
  EmitBytes({0x66, 0x50});
}

void IndexArray(uint8_t arrayType) {
  if (OptimizeCode) return OptIndexArray(arrayType);
  const TypeEntry& a = TypeTable[arrayType];
  EmitBytes({0x66, 0x58});
  EmitSubRegImm(AX, LowBound(a.IndexType));
  int64_t s = TypeSize(a.BaseType);
  int k = -1;
  for (int i = 0; i <= 30; ++i)
    if ((int64_t{1} << i) == s) {
      k = i;
      break;
    }
  if (k >= 1) {
    EmitBytes({0xC1, 0xE0, static_cast<uint8_t>(k)});
  } else if (k < 0) {
    EmitMovRegImm(CX, true, static_cast<int32_t>(s));
    EmitBytes({0xF7, 0xE1});
  }
  EmitBytes({0x5B, 0x03, 0xD8, 0x53});
}

void SelectField(uint8_t recordType, int fieldIndex) {
  if (OptimizeCode) return OptSelectField(recordType, fieldIndex);
  EmitByte(0x58);
  EmitAddRegImm(AX, TypeTable[recordType].Fields[fieldIndex]->Offset);
  EmitByte(0x50);
}

void Store(uint8_t type) {
  if (OptimizeCode) return OptStore(type);
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  EmitBytes({0x66, 0x58, 0x5E, 0x07});
  if (size == 1) EmitBytes({0x26, 0x88, 0x04});
  else if (size == 2) EmitBytes({0x26, 0x89, 0x04});
  else EmitBytes({0x66, 0x26, 0x89, 0x04});
}

void CopyBlock(uint8_t type) {
  FlushItems();
  EmitBytes({0x8C, 0xD8, 0x89, 0xFB, 0x5E, 0x1F, 0x5F, 0x07});
  EmitMovRegImm(CX, true, static_cast<int32_t>(TypeSize(type)));
  EmitBytes({0xFC, 0xF3, 0xA4, 0x8E, 0xD8, 0x89, 0xDF});
}

void PopToEDX() {
  if (OptimizeCode) return OptPopToEDX();
  EmitBytes({0x66, 0x5A});
}

void PushFromEDX() {
  if (OptimizeCode) return OptPushFromEDX();
  EmitBytes({0x66, 0x52});
}

void UnaryOp(uint8_t op, uint8_t type) {
  if (OptimizeCode) return OptUnaryOp(op, type);
  if (IsReal(type)) {
    if (op == TokMinus) {
      StackTopToBX();
      EmitBytes({0x36, 0xD9, 0x07, 0xD9, 0xE0, 0x36, 0xD9, 0x1F});
    }
    return;
  }
  EmitBytes({0x66, 0x58});
  if (op == TokMinus) EmitBytes({0x66, 0xF7, 0xD8});
  else if (op == TokNot) EmitBytes({0x66, 0xF7, 0xD0});
  EmitBytes({0x66, 0x50});
}

void BinaryOp(uint8_t op, uint8_t type) {
  if (OptimizeCode) return OptBinaryOp(op, type);
  if (IsReal(type)) {
    StackTopToBX();
    EmitBytes({0x36, 0xD9, 0x07, 0x66, 0x58, 0x8B, 0xDC, 0x36, 0xD9, 0x07, 0xD9, 0xC9});
    switch (op) {
      case TokPlus: EmitBytes({0xDE, 0xC1}); break;
      case TokMinus: EmitBytes({0xDE, 0xE9}); break;
      case TokMul: EmitBytes({0xDE, 0xC9}); break;
      case TokDivide: EmitBytes({0xDE, 0xF9}); break;
      default: break;
    }
    EmitBytes({0x36, 0xD9, 0x1F});
    return;
  }
  EmitBytes({0x66, 0x59, 0x66, 0x58});
  switch (op) {
    case TokPlus: EmitBytes({0x66, 0x03, 0xC1}); break;
    case TokMinus: EmitBytes({0x66, 0x2B, 0xC1}); break;
    case TokMul: EmitBytes({0x66, 0xF7, 0xE9}); break;
    case TokDiv: EmitBytes({0x66, 0x99, 0x66, 0xF7, 0xF9}); break;
    case TokMod: EmitBytes({0x66, 0x99, 0x66, 0xF7, 0xF9, 0x66, 0x8B, 0xC2}); break;
    case TokAnd: EmitBytes({0x66, 0x23, 0xC1}); break;
    case TokOr: EmitBytes({0x66, 0x0B, 0xC1}); break;
    case TokXor: EmitBytes({0x66, 0x33, 0xC1}); break;
    case TokShl: EmitBytes({0x66, 0xD3, 0xE0}); break;
    case TokShr: EmitBytes({0x66, 0xD3, 0xE8}); break;
    default: break;
  }
  EmitBytes({0x66, 0x50});
}

void Relation(uint8_t op, uint8_t type) {
  if (OptimizeCode) return OptRelation(op, type);
  bool real = IsReal(type);
  uint8_t jump = 0;
  switch (op) {
    case TokLess: jump = real ? 0x72 : 0x7C; break;
    case TokLessEq: jump = real ? 0x76 : 0x7E; break;
    case TokNotEq: jump = 0x75; break;
    case TokEq: jump = 0x74; break;
    case TokGreater: jump = real ? 0x77 : 0x7F; break;
    case TokGreaterEq: jump = real ? 0x73 : 0x7D; break;
    default: break;
  }
  if (real) {
    EmitBytes({0x89, 0xE3, 0x36, 0xD9, 0x07, 0x66, 0x58, 0x89, 0xE3, 0x36, 0xD9, 0x07, 0x66, 0x58,
               0x89, 0xE3, 0xDE, 0xD9, 0xDF, 0xE0, 0x66, 0x68, 0xFF, 0xFF, 0xFF, 0xFF, 0x9E});
  } else {
    EmitBytes({0x66, 0x59, 0x66, 0x58, 0x66, 0x68, 0xFF, 0xFF, 0xFF, 0xFF, 0x66, 0x3B, 0xC1});
  }
  if (jump) EmitBytes({jump, 0x08});
  EmitBytes({0x66, 0x59, 0x66, 0x68, 0x00, 0x00, 0x00, 0x00});
}

void IntToReal(int depth) {
  if (OptimizeCode) return OptIntToReal(depth);
  StackTopToBX();
  EmitAddRegImm(BX, depth);
  EmitBytes({0x36, 0xDB, 0x07, 0x36, 0xD9, 0x1F});
}

void RealToInt(bool truncate) {
  if (OptimizeCode) return OptRealToInt(truncate);
  StackTopToBX();
  EmitBytes({0x36, 0xD9, 0x07});
  if (truncate) {
    // The control word lives in a stack word reserved first: below SP a
    // hardware interrupt could overwrite it between the store and FLDCW.
    EmitBytes({0x83, 0xEC, 0x02,                          // sub sp,2
               0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x0F,        // mov word ss:[bx-2],0F7Fh
               0x36, 0xD9, 0x6F, 0xFE});                  // fldcw ss:[bx-2]
  }
  EmitBytes({0x36, 0xDB, 0x1F});
  if (truncate) {
    EmitBytes({0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x03,        // mov word ss:[bx-2],037Fh
               0x36, 0xD9, 0x6F, 0xFE,                    // fldcw ss:[bx-2]
               0x83, 0xC4, 0x02});                        // add sp,2
  }
}

// The x87 sequence of a REAL built-in function on ST(0), shared by both
// code shapes.
void EmitRealFunction(uint8_t func) {
  switch (func) {
    case PredefAbs: EmitBytes({0xD9, 0xE1}); break;
    case PredefSqr: EmitBytes({0xDC, 0xC8}); break;
    case PredefSin: EmitBytes({0xD9, 0xFE}); break;
    case PredefCos: EmitBytes({0xD9, 0xFF}); break;
    case PredefArctan: EmitBytes({0xD9, 0xE8, 0xD9, 0xF3}); break;
    case PredefExp:
      EmitBytes({0xD9, 0xEA, 0xDE, 0xC9, 0xD9, 0xC0, 0xD9, 0xFC, 0xDD, 0xD2, 0xDE, 0xE9,
                 0xD9, 0xF0, 0xD9, 0xE8, 0xDE, 0xC1, 0xD9, 0xFD,
                 0xDD, 0xD9});  // fstp st(1): drop the integer part under the result
      break;
    case PredefLn: EmitBytes({0xD9, 0xED, 0xD9, 0xC9, 0xD9, 0xF1}); break;
    case PredefSqrt: EmitBytes({0xD9, 0xFA}); break;
    default: break;
  }
}

void MathFunc(uint8_t func, uint8_t type) {
  if (OptimizeCode) return OptMathFunc(func, type);
  if (IsReal(type)) {
    StackTopToBX();
    EmitBytes({0x36, 0xD9, 0x07});
    EmitRealFunction(func);
    EmitBytes({0x36, 0xD9, 0x1F});
    return;
  }
  if (func == PredefAbs)
    EmitBytes({0x66, 0x58, 0x66, 0x83, 0xF8, 0x00, 0x7D, 0x03, 0x66, 0xF7, 0xD8, 0x66, 0x50});
  else if (func == PredefSqr)
    EmitBytes({0x66, 0x58, 0x66, 0xF7, 0xE8, 0x66, 0x50});
}

void IncDec(uint8_t proc, int size) {
  if (OptimizeCode) return OptIncDec(proc, size);
  EmitBytes({0x5E, 0x07});
  if (size == 1) EmitBytes({0x26, 0xFE});
  else if (size == 2) EmitBytes({0x26, 0xFF});
  else EmitBytes({0x66, 0x26, 0xFF});
  EmitByte(proc == PredefInc ? 0x04 : 0x0C);
}

void PortIO(uint8_t proc, int size) {
  FlushItems();
  if (proc == PredefInp) {
    EmitBytes({0x5E, 0x07, 0x66, 0x5A, 0xEC});
    // The byte read fills the whole variable, zero-extended.
    if (size == 1) EmitBytes({0x26, 0x88, 0x04});
    else if (size == 2) EmitBytes({0x0F, 0xB6, 0xC0, 0x26, 0x89, 0x04});
    else EmitBytes({0x66, 0x0F, 0xB6, 0xC0, 0x66, 0x26, 0x89, 0x04});
  } else {
    EmitBytes({0x66, 0x5B, 0x66, 0x5A, 0x8A, 0xC3, 0xEE});
  }
}

void NewDispose(uint8_t proc, int64_t size) {
  FlushItems();
  EmitBytes({0x5E, 0x07});
  if (proc == PredefNew) {
    EmitBytes({0xB4, 0x48});
    // Offsets are 16-bit, so no object needs more than 64 KiB; a larger type
    // must not wrap into a tiny request that the program then overruns.
    int64_t paragraphs = (size - 1) / 16 + 1;
    EmitMovRegImm(BX, true, static_cast<int32_t>(paragraphs > 0x1000 ? 0x1000 : paragraphs));
    EmitBytes({0xCD, 0x21});
    // DOS refused (carry set): leave through the heap-overflow exit instead
    // of storing its error code as a segment.
    EmitBytes({0x73, 0x03});
    if (RuntimeChecks) {
      HeapFailCall();
    } else {
      if (EmissionActive() && Pass == 2) HeapFailJumps.push_back(CodeSize);
      Placeholder();
    }
    EmitBytes({0x66, 0xC1, 0xE0, 0x10, 0x66, 0x26, 0x89, 0x04});
  } else {
    EmitBytes({0xB4, 0x49, 0x26, 0xC4, 0x34});
    CheckDisposeOffset();
    EmitBytes({0xCD, 0x21});
    CheckDisposeResult();
  }
}

void Halt(uint8_t code) {
  FlushItems();
  if (RuntimeChecks) RestoreVectorCall();
  EmitMovRegImm(AX, true, 0x4C00 + code);
  EmitBytes({0xCD, 0x21});
}

// The record's segment is kept on the stack across the interrupt, since
// services such as 21h/35h return a segment in ES and the results must
// still reach the record. Interrupts are enabled again after the call,
// whatever FLAGS the record loaded, and each field's high half is zero.
void Intr(uint8_t n) {
  FlushItems();
  EmitBytes({0x5E, 0x07, 0x1E, 0x55, 0x89, 0xF5, 0x06, 0x26, 0xFF, 0x76, 0x1C, 0x26, 0x8B, 0x46,
             0x18, 0x8E, 0xD8, 0x26, 0x8B, 0x46, 0x00, 0x26, 0x8B, 0x5E, 0x04, 0x26, 0x8B, 0x4E,
             0x08, 0x26, 0x8B, 0x56, 0x0C, 0x26, 0x8B, 0x7E, 0x10, 0x26, 0x8B, 0x76, 0x14});
  if (RuntimeChecks) IntrExitCheck(n);
  EmitBytes({0x9D, 0xCD, n, 0x07, 0x9C, 0xFB, 0x26, 0x89, 0x46, 0x00, 0x26, 0x89, 0x5E, 0x04, 0x26,
             0x89, 0x4E, 0x08, 0x26, 0x89, 0x56, 0x0C, 0x26, 0x89, 0x7E, 0x10, 0x26, 0x89, 0x76,
             0x14, 0x26, 0x8F, 0x46, 0x1C, 0x31, 0xC0});
  for (uint8_t high : {0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1E}) EmitBytes({0x26, 0x89, 0x46, high});
  EmitBytes({0x5D, 0x1F});
}

void PopFileToEDI() {
  FlushItems();
  EmitBytes({0x66, 0x5F, 0x66, 0x58, 0x66, 0x58});
}

void PushFileFromEDI() {
  FlushItems();
  EmitBytes({0x66, 0x57});
}

int32_t PushSizeSlot() {
  if (OptimizeCode) return OptPushSizeSlot();
  int32_t slot = CodeSize + 2;
  PushConst(0);
  return slot;
}

void SetSizeSlot(int32_t slot, uint32_t size) {
  for (int i = 0; i < 4; ++i) PatchByte(slot + i, static_cast<uint8_t>(size >> (8 * i)));
}
