// Machine code of FILLCHAR, MOVE, PTR and HALT with a computed exit code.
#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/checks.h"
#include "codegen/ops.h"
#include "source/compilation.h"

namespace {

// The string instruction op (a byte form) over ECX bytes, four at a time
// and then the rest; 19 bytes.
void RepeatByDwords(uint8_t op) {
  EmitBytes({0x66, 0x89, 0xCA,                          // mov edx,ecx
             0x66, 0xC1, 0xE9, 0x02,                    // shr ecx,2
             0xFC, 0xF3, 0x66, static_cast<uint8_t>(op + 1),  // cld; rep op (dwords)
             0x66, 0x89, 0xD1,                          // mov ecx,edx
             0x83, 0xE1, 0x03,                          // and cx,3
             0xF3, op});                                // rep op
}

}  // namespace

void FillMemory() {
  FlushItems();
  EmitBytes({0x66, 0x58,                    // pop eax: the value
             0x66, 0x59,                    // pop ecx: the count
             0x89, 0xFB,                    // mov bx,di
             0x5F, 0x07,                    // pop di; pop es: the destination
             0x66, 0x85, 0xC9,              // test ecx,ecx
             0x7E, 0x1D,                    // jle past the stores
             0x8A, 0xE0,                    // mov ah,al
             0x89, 0xC2,                    // mov dx,ax
             0x66, 0xC1, 0xE0, 0x10,        // shl eax,16
             0x89, 0xD0});                  // mov ax,dx: the byte four times
  RepeatByDwords(0xAA);                     // stosb
  EmitBytes({0x89, 0xDF});                  // mov di,bx
}

void MoveMemory() {
  FlushItems();
  EmitBytes({0x66, 0x59,                    // pop ecx: the count
             0x66, 0x58,                    // pop eax: the destination
             0x66, 0x5A,                    // pop edx: the source
             0x1E, 0x66, 0x57,              // push ds; push edi
             0x66, 0x85, 0xC9,              // test ecx,ecx
             0x7E, 0x67,                    // jle to the end
             0x89, 0xD6,                    // mov si,dx
             0x66, 0xC1, 0xEA, 0x10,        // shr edx,16
             0x8E, 0xDA,                    // mov ds,dx
             0x89, 0xC7,                    // mov di,ax
             0x66, 0xC1, 0xE8, 0x10,        // shr eax,16
             0x8E, 0xC0,                    // mov es,ax
             // Linear addresses decide the direction: a destination that
             // starts inside the source is copied from the top down.
             0x66, 0xC1, 0xE0, 0x04,        // shl eax,4
             0x66, 0xC1, 0xE2, 0x04,        // shl edx,4
             0x66, 0x0F, 0xB7, 0xF6,        // movzx esi,si
             0x66, 0x0F, 0xB7, 0xFF,        // movzx edi,di
             0x66, 0x03, 0xC7,              // add eax,edi
             0x66, 0x03, 0xD6,              // add edx,esi
             0x66, 0x2B, 0xC2,              // sub eax,edx
             0x66, 0x3B, 0xC1,              // cmp eax,ecx
             0x72, 0x15});                  // jb to the downward copy
  RepeatByDwords(0xA4);                     // movsb
  EmitBytes({0xEB, 0x24,                    // jmp to the end
             // Downward: the dwords from the top, then the bytes below them.
             0x66, 0x89, 0xCA,              // mov edx,ecx
             0x01, 0xCE, 0x01, 0xCF,        // add si,cx; add di,cx
             0x83, 0xEE, 0x04,              // sub si,4
             0x83, 0xEF, 0x04,              // sub di,4
             0x66, 0xC1, 0xE9, 0x02,        // shr ecx,2
             0xFD, 0xF3, 0x66, 0xA5,        // std; rep movsd
             0x66, 0x89, 0xD1,              // mov ecx,edx
             0x83, 0xE1, 0x03,              // and cx,3
             0x83, 0xC6, 0x03,              // add si,3
             0x83, 0xC7, 0x03,              // add di,3
             0xF3, 0xA4, 0xFC,              // rep movsb; cld
             0x66, 0x5F, 0x1F});            // pop edi; pop ds
}

void MakePointer() {
  FlushItems();
  EmitBytes({0x66, 0x59,                    // pop ecx: the offset
             0x66, 0x58,                    // pop eax: the segment
             0x66, 0xC1, 0xE0, 0x10,        // shl eax,16
             0x89, 0xC8,                    // mov ax,cx
             0x66, 0x50});                  // push eax
}

void HaltWithValue() {
  FlushItems();
  if (RuntimeChecks) RestoreVectorCall();
  EmitBytes({0x66, 0x58, 0xB4, 0x4C, 0xCD, 0x21});  // pop eax; mov ah,4Ch; int 21h
}
