#include "codegen/habits.h"

#include "codegen/emit.h"
#include "codegen/ops.h"

void AddToVariable(bool subtract, int size) {
  FlushItems();
  EmitBytes({0x66, 0x59, 0x5E, 0x07});  // pop ecx: the amount; pop si; pop es
  uint8_t op = subtract ? 0x28 : 0x00;  // sub / add es:[si],cl|cx|ecx
  if (size == 1) EmitBytes({0x26, op, 0x0C});
  else if (size == 2) EmitBytes({0x26, static_cast<uint8_t>(op + 1), 0x0C});
  else EmitBytes({0x66, 0x26, static_cast<uint8_t>(op + 1), 0x0C});
}

void RealIntegerPart(bool fraction) {
  FlushItems();
  EmitBytes({0x89, 0xE3,                                // mov bx,sp
             0x36, 0xD9, 0x07,                          // fld dword ss:[bx]
             // The control word lives in a stack word reserved first, out of
             // reach of a hardware interrupt.
             0x83, 0xEC, 0x02,                          // sub sp,2
             0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x0F,        // mov word ss:[bx-2],0F7Fh
             0x36, 0xD9, 0x6F, 0xFE,                    // fldcw ss:[bx-2]
             0xD9, 0xFC,                                // frndint: toward zero
             0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x03,        // mov word ss:[bx-2],037Fh
             0x36, 0xD9, 0x6F, 0xFE,                    // fldcw ss:[bx-2]
             0x83, 0xC4, 0x02});                        // add sp,2
  if (fraction) EmitBytes({0x36, 0xD8, 0x2F});         // fsubr dword ss:[bx]: x - INT(x)
  EmitBytes({0x36, 0xD9, 0x1F});                        // fstp dword ss:[bx]
}

void UpcaseChar() {
  FlushItems();
  EmitBytes({0x66, 0x58,        // pop eax
             0x3C, 0x61,        // cmp al,'a'
             0x72, 0x06,        // jb +6
             0x3C, 0x7A,        // cmp al,'z'
             0x77, 0x02,        // ja +2
             0x2C, 0x20,        // sub al,20h
             0x66, 0x50});      // push eax
}

void SwapBytes(bool signExtend) {
  FlushItems();
  EmitBytes({0x66, 0x58, 0x86, 0xC4});                  // pop eax; xchg al,ah
  if (signExtend) EmitBytes({0x66, 0x98});              // cwde
  else EmitBytes({0x66, 0x0F, 0xB7, 0xC0});             // movzx eax,ax
  EmitBytes({0x66, 0x50});
}

void SwapSlots() {
  FlushItems();
  EmitBytes({0x66, 0x58, 0x66, 0x5A, 0x66, 0x50, 0x66, 0x52});  // pop eax; pop edx; push eax; push edx
}
