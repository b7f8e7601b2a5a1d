#include "codegen/sets.h"

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/peephole.h"
#include "codegen/ops.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "symbols/idents.h"

namespace {

// sub eax,low (when not 0); cmp eax,count: CF is set when the value lies
// in the map.
void CompareElement(int32_t low, int32_t count) {
  if (low != 0) {
    EmitBytes({0x66, 0x2D});
    EmitDword(static_cast<uint32_t>(low));
  }
  EmitBytes({0x66, 0x3D});
  EmitDword(static_cast<uint32_t>(count));
}

}  // namespace

void SetIn(int32_t low, int32_t count, int32_t adjust) {
  if (OptimizeCode) return OptSetIn(low, count, adjust);
  FlushItems();
  EmitBytes({0x5E, 0x07, 0x66, 0x58});  // pop si; pop es; pop eax
  CompareElement(low, count);
  // jae to the SBB, which then gives 0 since CF is clear; else BT leaves
  // the bit in CF.
  EmitBytes({0x73, static_cast<uint8_t>(adjust != 0 ? 7 : 4)});
  if (adjust != 0) {
    EmitByte(0x05);  // add ax,adjust
    EmitWord(static_cast<uint16_t>(adjust));
  }
  EmitBytes({0x26, 0x0F, 0xA3, 0x04,   // bt es:[si],ax
             0x66, 0x19, 0xC0,         // sbb eax,eax: -1 or 0
             0x66, 0x50});
}

void SetInclude(int32_t low, int32_t count) {
  FlushItems();
  EmitBytes({0x66, 0x58, 0x5E, 0x07});  // pop eax; pop si; pop es
  CompareElement(low, count);
  EmitBytes({0x73, 0x04, 0x26, 0x0F, 0xAB, 0x04});  // jae past; bts es:[si],ax
}

namespace {

// pop bx; pop fs: the right set in FS:BX; pop si; pop ax: the left one's
// segment in AX until DS can take it.
void PopOperands() { EmitBytes({0x5B, 0x0F, 0xA1, 0x5E, 0x58}); }

}  // namespace

// One instruction on AL or EAX (wide) and the right set's bytes just
// passed: op al/eax,fs:[bx-width].
void RightOperand(uint8_t opcode, bool wide) {
  if (wide) EmitByte(0x66);
  EmitBytes({0x64, static_cast<uint8_t>(wide ? opcode + 1 : opcode), 0x47, static_cast<uint8_t>(wide ? -4 : -1)});
}

// The loop's first part: lodsb or lodsd; add bx,width.
void LoadBoth(bool wide) {
  if (wide) EmitBytes({0x66, 0xAD, 0x83, 0xC3, 0x04});
  else EmitBytes({0xAC, 0x83, 0xC3, 0x01});
}

void SetCombine(uint8_t op, int32_t count, int32_t address, uint8_t scope) {
  FlushItems();
  // Four bytes at a time where the count allows.
  bool wide = count % 4 == 0;
  PopOperands();
  EmitBytes({0x57, 0x1E});  // push di (a READ or WRITE's file); push ds
  if (scope == GlobalScope) {
    EmitBytes({0x1E, 0x07, 0xBF});  // push ds; pop es; mov di,address
    EmitWord(static_cast<uint16_t>(address));
  } else {
    EmitBytes({0x16, 0x07, 0x8D, 0xBE});  // push ss; pop es; lea di,[bp+address]
    EmitWord(static_cast<uint16_t>(address));
  }
  EmitBytes({0x8E, 0xD8, 0xFC, 0xB9});  // mov ds,ax; cld; mov cx,count
  EmitWord(static_cast<uint16_t>(wide ? count / 4 : count));
  PeepholeBarrier();
  int32_t loop = CodeSize;
  LoadBoth(wide);
  if (op == TokPlus) {
    RightOperand(0x0A, wide);  // or
  } else if (op == TokMul) {
    RightOperand(0x22, wide);  // and
  } else {
    RightOperand(0x0A, wide);  // or, then xor: what the right set does not hold
    RightOperand(0x32, wide);
  }
  if (wide) EmitByte(0x66);
  EmitByte(0xAB - (wide ? 0 : 1));  // stosd or stosb
  EmitBytes({0xE2, static_cast<uint8_t>(loop - (CodeSize + 2))});
  EmitBytes({0x1F, 0x5F});  // pop ds; pop di
}

void SetCompare(uint8_t op, int32_t count) {
  FlushItems();
  bool wide = count % 4 == 0;
  PopOperands();
  EmitBytes({0x1E, 0x8E, 0xD8, 0xFC, 0xB9});  // push ds; mov ds,ax; cld; mov cx,count
  EmitWord(static_cast<uint16_t>(wide ? count / 4 : count));
  PeepholeBarrier();
  int32_t loop = CodeSize;
  LoadBoth(wide);
  // What makes the relation fail is not 0: left XOR right for "=" and
  // "<>", (left OR right) XOR right for "<=", (left AND right) XOR right
  // for ">=". The loop ends at the first such bytes, ZF clear.
  if (op == TokLessEq) RightOperand(0x0A, wide);
  else if (op == TokGreaterEq) RightOperand(0x22, wide);
  RightOperand(0x32, wide);
  EmitBytes({0x75, 0x02, 0xE2, static_cast<uint8_t>(loop - (CodeSize + 4))});  // jnz past; loop
  // pop ds; setz or setnz al; movzx eax,al; neg eax: -1 or 0
  EmitBytes({0x1F, 0x0F, static_cast<uint8_t>(op == TokNotEq ? 0x95 : 0x94), 0xC0,
             0x66, 0x0F, 0xB6, 0xC0, 0x66, 0xF7, 0xD8, 0x66, 0x50});
}

namespace {

// ES:DI the destination, DS:SI the source's first byte, AL 0.
void EmitResize(int32_t fromLow, int32_t fromHigh, int32_t toLow, int32_t toHigh, uint8_t firstMask,
                uint8_t lastMask) {
  int32_t n = toHigh - toLow + 1;
  int32_t lo = fromLow > toLow ? fromLow : toLow, hi = fromHigh < toHigh ? fromHigh : toHigh;
  int32_t overlap = hi >= lo ? hi - lo + 1 : 0;
  int32_t prefix = overlap ? lo - toLow : n;
  auto count = [](int32_t c) {  // mov cx,c
    EmitByte(0xB9);
    EmitWord(static_cast<uint16_t>(c));
  };
  if (prefix > 0) {
    count(prefix);
    EmitBytes({0xF3, 0xAA});  // rep stosb
  }
  if (overlap) {
    if (lo > fromLow) {
      EmitBytes({0x83, 0xC6, static_cast<uint8_t>(lo - fromLow)});  // add si,skip
    }
    count(overlap);
    EmitBytes({0xF3, 0xA4});  // rep movsb
  }
  if (n - prefix - overlap > 0) {
    count(n - prefix - overlap);
    EmitBytes({0xF3, 0xAA});
  }
  // and byte es:[di-n],firstMask; and byte es:[di-1],lastMask
  if (firstMask != 0xFF) EmitBytes({0x26, 0x80, 0x65, static_cast<uint8_t>(-n), firstMask});
  if (lastMask != 0xFF) EmitBytes({0x26, 0x80, 0x65, 0xFF, lastMask});
}

}  // namespace

void SetResize(int depth, int32_t fromLow, int32_t fromHigh, int32_t toLow, int32_t toHigh,
               int32_t address, uint8_t scope, uint8_t firstMask, uint8_t lastMask) {
  FlushItems();
  if (depth == 1) EmitBytes({0x5B, 0x0F, 0xA1});  // pop bx; pop fs: the slot above it
  EmitBytes({0x5E, 0x58, 0x57, 0x1E});  // pop si; pop ax; push di; push ds
  if (scope == GlobalScope) {
    EmitBytes({0x1E, 0x07, 0xBF});  // push ds; pop es; mov di,address
    EmitWord(static_cast<uint16_t>(address));
  } else {
    EmitBytes({0x16, 0x07, 0x8D, 0xBE});  // push ss; pop es; lea di,[bp+address]
    EmitWord(static_cast<uint16_t>(address));
  }
  EmitBytes({0x8E, 0xD8, 0xFC, 0x32, 0xC0});  // mov ds,ax; cld; xor al,al
  EmitResize(fromLow, fromHigh, toLow, toHigh, firstMask, lastMask);
  EmitBytes({0x1F, 0x5F});  // pop ds; pop di
  // The temporary's address, as PushVarPtr pushes it.
  if (scope == GlobalScope) {
    EmitBytes({0x1E, 0x68});
    EmitWord(static_cast<uint16_t>(address));
  } else {
    EmitBytes({0x16, 0x8D, 0x86});
    EmitWord(static_cast<uint16_t>(address));
    EmitByte(0x50);
  }
  if (depth == 1) EmitBytes({0x0F, 0xA0, 0x53});  // push fs; push bx
}

void SetStoreResized(int32_t fromLow, int32_t fromHigh, int32_t toLow, int32_t toHigh,
                     uint8_t firstMask, uint8_t lastMask) {
  FlushItems();
  // pop si; pop ax: the source; pop bx; pop cx: the destination; push di;
  // push ds; mov es,cx; mov di,bx; mov ds,ax; cld; xor al,al
  EmitBytes({0x5E, 0x58, 0x5B, 0x59, 0x57, 0x1E, 0x8E, 0xC1, 0x89, 0xDF, 0x8E, 0xD8, 0xFC, 0x32, 0xC0});
  EmitResize(fromLow, fromHigh, toLow, toHigh, firstMask, lastMask);
  EmitBytes({0x1F, 0x5F});  // pop ds; pop di
}
