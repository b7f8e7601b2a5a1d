#include "codegen/emit.h"

#include "codegen/buffers.h"
#include "codegen/items.h"
#include "codegen/ops.h"
#include "codegen/optptr.h"
#include "codegen/peephole.h"
#include "codegen/regalloc.h"
#include "source/compilation.h"
#include "source/diagnostics.h"

int32_t CodeAddress() {
  opt::ForgetPointer();  // it may become a label
  return CodeSize;
}

void EmitByte(uint8_t b) {
  // -O: an operation that knows nothing of items gets the plain stack.
  if (OptimizeCode && ItemCodeDepth == 0 && ItemsPending()) FlushItems();
  if (OptimizeMore) {
    if (ItemCodeDepth == 0) RegNoteForeignCode();
    opt::PointerNoteBytes(&b, 1);
  }
  PutByte(b);
}

void EmitWord(uint16_t w) {
  EmitByte(static_cast<uint8_t>(w));
  EmitByte(static_cast<uint8_t>(w >> 8));
}

void EmitDword(uint32_t d) {
  for (int i = 0; i < 4; ++i) EmitByte(static_cast<uint8_t>(d >> (8 * i)));
}

void EmitBytes(const uint8_t* s, int n) {
  if (!OptimizeCode) return PutBytes(s, n);
  if (ItemCodeDepth == 0 && ItemsPending()) FlushItems();
  if (OptimizeMore) {
    if (ItemCodeDepth == 0) RegNoteForeignCode();
    opt::PointerNoteBytes(s, n);
  }
  int replaced = PeepholePops(s, n);
  s += replaced;
  n -= replaced;
  if (n == 0 || !EmissionActive()) return;
  PutBytes(s, n);
  if (n == 2 && s[0] == 0x66 && (s[1] & 0xF8) == 0x50) PeepholeNotePush(s[1] & 7);
}

void EmitBytes(std::initializer_list<uint8_t> s) {
  EmitBytes(s.begin(), static_cast<int>(s.size()));
}

void EmitBranch(uint8_t opcode, int32_t target) {
  if (OptimizeMore && opcode == 0xE8) {
    RegNoteCall();
    opt::ForgetPointer();
  }
  opt::VettedCode vetted;  // a jump; where it lands is a label
  EmitByte(opcode);
  EmitWord(static_cast<uint16_t>(target - (CodeSize + 2)));
}

void PatchJump(int32_t pos, int32_t target) {
  opt::ForgetPointer();
  if (OptimizeCode) {
    PeepholeBarrier();
    if (OptimizeMore) PatchJoinedJumps(pos, target);
    if (PatchConditionalJump(pos, target)) return;
  }
  PatchByte(pos, 0xE9);
  PatchWord(pos + 1, static_cast<uint16_t>(target - (pos + 3)));
}

void Placeholder() { EmitBytes({0x90, 0x90, 0x90}); }

void PushPosition(int32_t p) {
  opt::ForgetPointer();
  PushJumpPosition(p);
}

void PushJumpPosition(int32_t p) {
  if (OptimizeCode) {
    // No pending item may move code past a label, and no pop after it may
    // take the place of a push before it.
    if (ItemsPending()) CompileError("Internal fault: items pending at a label");
    opt::KeptPointer keep;  // PushPosition has forgotten it where p is a label
    PeepholeBarrier();
  }
  if (JumpStackTop >= JumpStackSize - 1) CompileError("Statements nested too deeply");
  JumpStack[++JumpStackTop] = p;
}

int32_t PopPosition() { return JumpStack[JumpStackTop--]; }
