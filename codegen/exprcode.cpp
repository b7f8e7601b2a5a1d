// Machine code of the operations on values.
#include "codegen/buffers.h"
#include "codegen/emit.h"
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

// Pass 2 positions of the three-byte placeholders that NEW leaves on its out-of-memory path when
// run-time checks are off.
std::vector<int32_t> HeapFailJumps;

namespace {

bool IsReal(TypeId type) { return TypeTable[type].Kind == RealKind; }

// The stack top as the x87 operand.
void StackTopToBX() { EmitBytes({0x89, 0xE3}); }  // mov bx,sp

}  // namespace

void PushConst(int32_t value) {
  if (OptimizeCode) return OptPushConst(value);
  EmitBytes({0x66, 0x68});                  // push dword value
  EmitDword(static_cast<uint32_t>(value));
}

void PushVarPtr(int32_t address, uint8_t scope, uint8_t levelDiff) {
  if (OptimizeCode) return OptPushVarPtr(address, scope, levelDiff);
  if (scope == GlobalScope) {
    EmitBytes({0x1E,                        // push ds
               0x68});                      // push address
    EmitWord(static_cast<uint16_t>(address));
  } else if (scope == LocalScope) {
    EmitByte(0x16);                         // push ss
    if (levelDiff == 0) {
      EmitBytes({0x8D, 0x86});              // lea ax,[bp+address]
    } else {
      EmitBytes({0x8B, 0x76, 0x08});        // mov si,[bp+8]: the static link
      for (int i = 1; i < levelDiff; ++i)
        EmitBytes({0x36, 0x8B, 0x74, 0x08});  // mov si,ss:[si+8]: one level up
      EmitBytes({0x8D, 0x84});              // lea ax,[si+address]
    }
    EmitWord(static_cast<uint16_t>(address));
    EmitByte(0x50);                         // push ax
  }
}

void DerefPtr(TypeId type) {
  if (OptimizeCode) return OptDerefPtr(type);
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  EmitBytes({0x5E, 0x07});                  // pop si; pop es
  if (size == 1 && LoadsWithoutSign(type))
    EmitBytes({0x66, 0x26, 0x0F, 0xB6, 0x04});  // movzx eax,byte es:[si]: codes 0..255
  else if (size == 2 && LoadsWithoutSign(type))
    EmitBytes({0x66, 0x26, 0x0F, 0xB7, 0x04});  // movzx eax,word es:[si]: WORD
  else if (size == 1)
    EmitBytes({0x26, 0x8A, 0x04,            // mov al,es:[si]
               0x98, 0x66, 0x98});          // cbw; cwde
  else if (size == 2)
    EmitBytes({0x26, 0x8B, 0x04,            // mov ax,es:[si]
               0x66, 0x98});                // cwde
  else
    EmitBytes({0x66, 0x26, 0x8B, 0x04});    // mov eax,es:[si]
  EmitBytes({0x66, 0x50});                  // push eax
}

void IndexArray(TypeId arrayType) {
  if (OptimizeCode) return OptIndexArray(arrayType);
  const TypeEntry& a = TypeTable[arrayType];
  EmitBytes({0x66, 0x58});                  // pop eax: the index
  EmitSubRegImm(AX, LowBound(a.IndexType));
  int64_t s = TypeSize(a.BaseType);
  int k = -1;
  for (int i = 0; i <= 30; ++i)
    if ((int64_t{1} << i) == s) {
      k = i;
      break;
    }
  if (k >= 1) {
    EmitBytes({0xC1, 0xE0, static_cast<uint8_t>(k)});  // shl ax,k
  } else if (k < 0) {
    EmitMovRegImm(CX, true, static_cast<int32_t>(s));
    EmitBytes({0xF7, 0xE1});                // mul cx
  }
  EmitBytes({0x5B,                          // pop bx: the array's offset
             0x03, 0xD8,                    // add bx,ax
             0x53});                        // push bx
}

void SelectField(TypeId recordType, int fieldIndex) {
  if (OptimizeCode) return OptSelectField(recordType, fieldIndex);
  EmitByte(0x58);                           // pop ax: the record's offset
  EmitAddRegImm(AX, TypeTable[recordType].Fields[fieldIndex]->Offset);
  EmitByte(0x50);                           // push ax
}

void Store(TypeId type) {
  if (OptimizeCode) return OptStore(type);
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  EmitBytes({0x66, 0x58,                    // pop eax: the value
             0x5E, 0x07});                  // pop si; pop es: the address
  if (size == 1) EmitBytes({0x26, 0x88, 0x04});             // mov es:[si],al
  else if (size == 2) EmitBytes({0x26, 0x89, 0x04});        // mov es:[si],ax
  else EmitBytes({0x66, 0x26, 0x89, 0x04});                 // mov es:[si],eax
}

void CopyBlock(TypeId type) {
  FlushItems();
  EmitBytes({0x8C, 0xD8,                    // mov ax,ds
             0x89, 0xFB,                    // mov bx,di
             0x5E, 0x1F,                    // pop si; pop ds: the source
             0x5F, 0x07});                  // pop di; pop es: the destination
  EmitMovRegImm(CX, true, static_cast<int32_t>(TypeSize(type)));
  EmitBytes({0xFC, 0xF3, 0xA4,              // cld; rep movsb
             0x8E, 0xD8,                    // mov ds,ax
             0x89, 0xDF});                  // mov di,bx
}

void PopToEDX() {
  if (OptimizeCode) return OptPopToEDX();
  EmitBytes({0x66, 0x5A});                  // pop edx
}

void DropDesignator() {
  if (OptimizeCode) return OptDropDesignator();
  EmitBytes({0x66, 0x5A});                  // pop edx
}

void PushFromEDX() {
  if (OptimizeCode) return OptPushFromEDX();
  EmitBytes({0x66, 0x52});                  // push edx
}

void UnaryOp(uint8_t op, TypeId type) {
  if (OptimizeCode) return OptUnaryOp(op, type);
  if (IsReal(type)) {
    if (op == TokMinus) {
      StackTopToBX();
      EmitBytes({0x36, 0xD9, 0x07,          // fld dword ss:[bx]
                 0xD9, 0xE0,                // fchs
                 0x36, 0xD9, 0x1F});        // fstp dword ss:[bx]
    }
    return;
  }
  EmitBytes({0x66, 0x58});                  // pop eax
  if (op == TokMinus) EmitBytes({0x66, 0xF7, 0xD8});        // neg eax
  else if (op == TokNot) EmitBytes({0x66, 0xF7, 0xD0});     // not eax
  EmitBytes({0x66, 0x50});                  // push eax
}

void BinaryOp(uint8_t op, TypeId type) {
  if (OptimizeCode) return OptBinaryOp(op, type);
  if (IsReal(type)) {
    StackTopToBX();
    EmitBytes({0x36, 0xD9, 0x07,            // fld dword ss:[bx]: the right operand
               0x66, 0x58,                  // pop eax
               0x8B, 0xDC,                  // mov bx,sp
               0x36, 0xD9, 0x07,            // fld dword ss:[bx]: the left operand
               0xD9, 0xC9});                // fxch
    switch (op) {
      case TokPlus: EmitBytes({0xDE, 0xC1}); break;     // faddp
      case TokMinus: EmitBytes({0xDE, 0xE9}); break;    // fsubp
      case TokMul: EmitBytes({0xDE, 0xC9}); break;      // fmulp
      case TokDivide: EmitBytes({0xDE, 0xF9}); break;   // fdivp
      default: break;
    }
    EmitBytes({0x36, 0xD9, 0x1F});          // fstp dword ss:[bx]
    return;
  }
  EmitBytes({0x66, 0x59,                    // pop ecx: the right operand
             0x66, 0x58});                  // pop eax: the left one
  switch (op) {
    case TokPlus: EmitBytes({0x66, 0x03, 0xC1}); break;   // add eax,ecx
    case TokMinus: EmitBytes({0x66, 0x2B, 0xC1}); break;  // sub eax,ecx
    case TokMul: EmitBytes({0x66, 0xF7, 0xE9}); break;    // imul ecx
    case TokDiv: EmitBytes({0x66, 0x99,                   // cdq
                            0x66, 0xF7, 0xF9}); break;    // idiv ecx
    case TokMod: EmitBytes({0x66, 0x99,                   // cdq
                            0x66, 0xF7, 0xF9,             // idiv ecx
                            0x66, 0x8B, 0xC2}); break;    // mov eax,edx
    case TokAnd: EmitBytes({0x66, 0x23, 0xC1}); break;    // and eax,ecx
    case TokOr: EmitBytes({0x66, 0x0B, 0xC1}); break;     // or eax,ecx
    case TokXor: EmitBytes({0x66, 0x33, 0xC1}); break;    // xor eax,ecx
    case TokShl: EmitBytes({0x66, 0xD3, 0xE0}); break;    // shl eax,cl
    case TokShr: EmitBytes({0x66, 0xD3, 0xE8}); break;    // shr eax,cl
    default: break;
  }
  EmitBytes({0x66, 0x50});                  // push eax
}

void Relation(uint8_t op, TypeId type) {
  if (OptimizeCode) return OptRelation(op, type);
  bool real = IsReal(type);
  uint8_t jump = 0;
  // The jump that keeps the TRUE pushed: unsigned conditions for the
  // x87's flags (after SAHF), signed ones for integers.
  switch (op) {
    case TokLess: jump = real ? 0x72 : 0x7C; break;       // jb, jl
    case TokLessEq: jump = real ? 0x76 : 0x7E; break;     // jbe, jle
    case TokNotEq: jump = 0x75; break;                    // jne
    case TokEq: jump = 0x74; break;                       // je
    case TokGreater: jump = real ? 0x77 : 0x7F; break;    // ja, jg
    case TokGreaterEq: jump = real ? 0x73 : 0x7D; break;  // jae, jge
    default: break;
  }
  if (real) {
    EmitBytes({0x89, 0xE3,                  // mov bx,sp
               0x36, 0xD9, 0x07,            // fld dword ss:[bx]: the right operand
               0x66, 0x58,                  // pop eax
               0x89, 0xE3,                  // mov bx,sp
               0x36, 0xD9, 0x07,            // fld dword ss:[bx]: the left operand
               0x66, 0x58,                  // pop eax
               0x89, 0xE3,                  // mov bx,sp
               0xDE, 0xD9,                  // fcompp: left against right
               0xDF, 0xE0,                  // fnstsw ax
               0x66, 0x68, 0xFF, 0xFF, 0xFF, 0xFF,  // push dword -1
               0x9E});                      // sahf
  } else {
    EmitBytes({0x66, 0x59,                  // pop ecx
               0x66, 0x58,                  // pop eax
               0x66, 0x68, 0xFF, 0xFF, 0xFF, 0xFF,  // push dword -1
               0x66, 0x3B, 0xC1});          // cmp eax,ecx
  }
  if (jump) EmitBytes({jump, 0x08});        // jcc past the FALSE
  EmitBytes({0x66, 0x59,                    // pop ecx
             0x66, 0x68, 0x00, 0x00, 0x00, 0x00});  // push dword 0
}

void IntToReal(int depth) {
  if (OptimizeCode) return OptIntToReal(depth);
  StackTopToBX();
  EmitAddRegImm(BX, depth);
  EmitBytes({0x36, 0xDB, 0x07,              // fild dword ss:[bx]
             0x36, 0xD9, 0x1F});            // fstp dword ss:[bx]
}

void RealToInt(bool truncate) {
  if (OptimizeCode) return OptRealToInt(truncate);
  StackTopToBX();
  EmitBytes({0x36, 0xD9, 0x07});            // fld dword ss:[bx]
  if (truncate) {
    // The control word lives in a stack word reserved first: below SP a
    // hardware interrupt could overwrite it between the store and FLDCW.
    EmitBytes({0x83, 0xEC, 0x02,                          // sub sp,2
               0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x0F,        // mov word ss:[bx-2],0F7Fh
               0x36, 0xD9, 0x6F, 0xFE});                  // fldcw ss:[bx-2]
  }
  EmitBytes({0x36, 0xDB, 0x1F});            // fistp dword ss:[bx]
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
    case PredefAbs: EmitBytes({0xD9, 0xE1}); break;       // fabs
    case PredefSqr: EmitBytes({0xDC, 0xC8}); break;       // fmul st(0),st(0)
    case PredefSin: EmitBytes({0xD9, 0xFE}); break;       // fsin
    case PredefCos: EmitBytes({0xD9, 0xFF}); break;       // fcos
    case PredefArctan: EmitBytes({0xD9, 0xE8,             // fld1
                                  0xD9, 0xF3}); break;    // fpatan
    case PredefExp:
      EmitBytes({0xD9, 0xEA,                // fldl2e
                 0xDE, 0xC9,                // fmulp: x * log2(e)
                 0xD9, 0xC0,                // fld st(0)
                 0xD9, 0xFC,                // frndint: its integer part
                 0xDD, 0xD2,                // fst st(2)
                 0xDE, 0xE9,                // fsubp: the fraction
                 0xD9, 0xF0,                // f2xm1
                 0xD9, 0xE8,                // fld1
                 0xDE, 0xC1,                // faddp: 2^fraction
                 0xD9, 0xFD,                // fscale: times 2^integer part
                 0xDD, 0xD9});              // fstp st(1): drop the integer part under the result
      break;
    case PredefLn: EmitBytes({0xD9, 0xED,                 // fldln2
                              0xD9, 0xC9,                 // fxch
                              0xD9, 0xF1}); break;        // fyl2x
    case PredefSqrt: EmitBytes({0xD9, 0xFA}); break;      // fsqrt
    default: break;
  }
}

void MathFunc(uint8_t func, TypeId type) {
  if (OptimizeCode) return OptMathFunc(func, type);
  if (IsReal(type)) {
    StackTopToBX();
    EmitBytes({0x36, 0xD9, 0x07});          // fld dword ss:[bx]
    EmitRealFunction(func);
    EmitBytes({0x36, 0xD9, 0x1F});          // fstp dword ss:[bx]
    return;
  }
  if (func == PredefAbs)
    EmitBytes({0x66, 0x58,                  // pop eax
               0x66, 0x83, 0xF8, 0x00,      // cmp eax,0
               0x7D, 0x03,                  // jge past the neg
               0x66, 0xF7, 0xD8,            // neg eax
               0x66, 0x50});                // push eax
  else if (func == PredefSqr)
    EmitBytes({0x66, 0x58,                  // pop eax
               0x66, 0xF7, 0xE8,            // imul eax
               0x66, 0x50});                // push eax
}

void IncDec(uint8_t proc, int size) {
  if (OptimizeCode) return OptIncDec(proc, size);
  EmitBytes({0x5E, 0x07});                  // pop si; pop es
  if (size == 1) EmitBytes({0x26, 0xFE});                   // inc/dec byte es:[si]
  else if (size == 2) EmitBytes({0x26, 0xFF});              // inc/dec word es:[si]
  else EmitBytes({0x66, 0x26, 0xFF});                       // inc/dec dword es:[si]
  EmitByte(proc == PredefInc ? 0x04 : 0x0C);                // modrm: /0 inc, /1 dec
}

void PortIO(uint8_t proc, int size) {
  FlushItems();
  if (proc == PredefInp) {
    EmitBytes({0x5E, 0x07,                  // pop si; pop es: the variable
               0x66, 0x5A,                  // pop edx: the port
               0xEC});                      // in al,dx
    // The byte read fills the whole variable, zero-extended.
    if (size == 1) EmitBytes({0x26, 0x88, 0x04});         // mov es:[si],al
    else if (size == 2) EmitBytes({0x0F, 0xB6, 0xC0,      // movzx ax,al
                                   0x26, 0x89, 0x04});    // mov es:[si],ax
    else EmitBytes({0x66, 0x0F, 0xB6, 0xC0,               // movzx eax,al
                    0x66, 0x26, 0x89, 0x04});             // mov es:[si],eax
  } else {
    EmitBytes({0x66, 0x5B,                  // pop ebx: the value
               0x66, 0x5A,                  // pop edx: the port
               0x8A, 0xC3,                  // mov al,bl
               0xEE});                      // out dx,al
  }
}

void NewDispose(uint8_t proc, int64_t size) {
  FlushItems();
  EmitBytes({0x5E, 0x07});                  // pop si; pop es: the pointer variable
  if (proc == PredefNew) {
    EmitBytes({0xB4, 0x48});                // mov ah,48h: allocate
    // Offsets are 16-bit, so no object needs more than 64 KiB; a larger type
    // must not wrap into a tiny request that the program then overruns.
    int64_t paragraphs = (size - 1) / 16 + 1;
    EmitMovRegImm(BX, true, static_cast<int32_t>(paragraphs > 0x1000 ? 0x1000 : paragraphs));
    EmitBytes({0xCD, 0x21});                // int 21h
    // DOS refused (carry set): leave through the heap-overflow exit instead
    // of storing its error code as a segment.
    EmitBytes({0x73, 0x03});                // jnc past the exit's jump
    if (RuntimeChecks) {
      HeapFailCall();
    } else {
      if (EmissionActive() && Pass == 2) HeapFailJumps.push_back(CodeSize);
      Placeholder();
    }
    EmitBytes({0x66, 0xC1, 0xE0, 0x10,      // shl eax,16: the segment, offset 0
               0x66, 0x26, 0x89, 0x04});    // mov es:[si],eax
  } else {
    EmitBytes({0xB4, 0x49,                  // mov ah,49h: free
               0x26, 0xC4, 0x34});          // les si,es:[si]: the block
    CheckDisposeOffset();
    EmitBytes({0xCD, 0x21});                // int 21h
    CheckDisposeResult();
  }
}

void Halt(uint8_t code) {
  FlushItems();
  if (RuntimeChecks) RestoreVectorCall();
  EmitMovRegImm(AX, true, 0x4C00 + code);
  EmitBytes({0xCD, 0x21});                  // int 21h
}

// The record's segment is kept on the stack across the interrupt, since
// services such as 21h/35h return a segment in ES and the results must
// still reach the record. Interrupts are enabled again after the call,
// whatever FLAGS the record loaded, and each field's high half is zero.
void Intr(uint8_t n) {
  FlushItems();
  EmitBytes({0x5E, 0x07,                    // pop si; pop es: the record
             0x1E, 0x55,                    // push ds; push bp
             0x89, 0xF5,                    // mov bp,si
             0x06,                          // push es
             0x26, 0xFF, 0x76, 0x1C,        // push word es:[bp+1Ch]: FLAGS
             0x26, 0x8B, 0x46, 0x18,        // mov ax,es:[bp+18h]
             0x8E, 0xD8,                    // mov ds,ax: DS
             0x26, 0x8B, 0x46, 0x00,        // mov ax,es:[bp+0]
             0x26, 0x8B, 0x5E, 0x04,        // mov bx,es:[bp+4]
             0x26, 0x8B, 0x4E, 0x08,        // mov cx,es:[bp+8]
             0x26, 0x8B, 0x56, 0x0C,        // mov dx,es:[bp+0Ch]
             0x26, 0x8B, 0x7E, 0x10,        // mov di,es:[bp+10h]
             0x26, 0x8B, 0x76, 0x14});      // mov si,es:[bp+14h]
  if (RuntimeChecks) IntrExitCheck(n);
  EmitBytes({0x9D,                          // popf
             0xCD, n,                       // int n
             0x07,                          // pop es: the record's segment
             0x9C, 0xFB,                    // pushf; sti
             0x26, 0x89, 0x46, 0x00,        // mov es:[bp+0],ax
             0x26, 0x89, 0x5E, 0x04,        // mov es:[bp+4],bx
             0x26, 0x89, 0x4E, 0x08,        // mov es:[bp+8],cx
             0x26, 0x89, 0x56, 0x0C,        // mov es:[bp+0Ch],dx
             0x26, 0x89, 0x7E, 0x10,        // mov es:[bp+10h],di
             0x26, 0x89, 0x76, 0x14,        // mov es:[bp+14h],si
             0x26, 0x8F, 0x46, 0x1C,        // pop word es:[bp+1Ch]: FLAGS
             0x31, 0xC0});                  // xor ax,ax
  for (uint8_t high : {0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1E})
    EmitBytes({0x26, 0x89, 0x46, high});    // mov es:[bp+high],ax
  EmitBytes({0x5D, 0x1F});                  // pop bp; pop ds
}

void PopFileToEDI() {
  FlushItems();
  EmitBytes({0x66, 0x5F,                    // pop edi: the file
             0x66, 0x58, 0x66, 0x58});      // pop eax; pop eax: the two slots before it
}

void PushFileFromEDI() {
  FlushItems();
  EmitBytes({0x66, 0x57});                  // push edi
}

// Returns the position of the constant's four bytes, past the 66 68 prefix and opcode, so that the
// size can be patched in later. CodeSize must be read before the push: at 100, the operand starts
// at 102.
int32_t PushSizeSlot() {
  if (OptimizeCode) return OptPushSizeSlot();
  int32_t slot = CodeSize + 2;
  PushConst(0);
  return slot;
}

void SetSizeSlot(int32_t slot, uint32_t size) {
  for (int i = 0; i < 4; ++i) PatchByte(slot + i, static_cast<uint8_t>(size >> (8 * i)));
}
