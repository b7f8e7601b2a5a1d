#include "codegen/buffers.h"

#include <cstring>

#include "codegen/items.h"
#include "codegen/ops.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/blocks.h"
#include "symbols/scope.h"

uint8_t CodeBuffer[MaxCodeSize];
int32_t CodeSize = 0;
uint8_t DataBuffer[DataBufferSize];
int32_t DataSize = 0;
Relocation RelocationTable[1024];
uint16_t RelocationCount = 0;
int32_t JumpStack[JumpStackSize];
int32_t JumpStackTop = 0;

void ResetBuffers() {
  CodeSize = 0;
  JumpStackTop = 0;
  DataSize = 0;
  RelocationCount = 0;
}

int32_t CodeAddress() { return CodeSize; }

bool EmissionActive() { return Pass == 1 || BlockIsReachable[CurrentBlock()]; }

void EmitByte(uint8_t b) {
  // -O: an operation that knows nothing of items gets the plain stack.
  if (OptimizeCode && ItemCodeDepth == 0 && ItemsPending()) FlushItems();
  if (!EmissionActive()) return;
  if (Pass == 2) {
    if (CodeSize >= MaxCodeSize) CompileError("Maximum code size exceeded");
    CodeBuffer[CodeSize] = b;
  }
  ++CodeSize;
}

void EmitWord(uint16_t w) {
  EmitByte(static_cast<uint8_t>(w));
  EmitByte(static_cast<uint8_t>(w >> 8));
}

void EmitDword(uint32_t d) {
  for (int i = 0; i < 4; ++i) EmitByte(static_cast<uint8_t>(d >> (8 * i)));
}

void EmitBytes(const uint8_t* s, int n) {
  if (OptimizeCode) {
    if (ItemCodeDepth == 0 && ItemsPending()) FlushItems();
    int replaced = PeepholePops(s, n);
    s += replaced;
    n -= replaced;
    if (n == 0) return;
  }
  if (!EmissionActive()) return;
  if (Pass == 2) {
    if (CodeSize + n > MaxCodeSize) CompileError("Maximum code size exceeded");
    std::memcpy(CodeBuffer + CodeSize, s, static_cast<size_t>(n));
  }
  CodeSize += n;
  if (OptimizeCode && n == 2 && s[0] == 0x66 && (s[1] & 0xF8) == 0x50) PeepholeNotePush(s[1] & 7);
}

void EmitBytes(std::initializer_list<uint8_t> s) {
  EmitBytes(s.begin(), static_cast<int>(s.size()));
}

void PatchByte(int32_t pos, uint8_t b) {
  if (Pass == 2 && EmissionActive()) CodeBuffer[pos] = b;
}

void PatchWord(int32_t pos, uint16_t w) {
  PatchByte(pos, static_cast<uint8_t>(w));
  PatchByte(pos + 1, static_cast<uint8_t>(w >> 8));
}

void EmitBranch(uint8_t opcode, int32_t target) {
  EmitByte(opcode);
  EmitWord(static_cast<uint16_t>(target - (CodeSize + 2)));
}

void PatchJump(int32_t pos, int32_t target) {
  PeepholeBarrier();
  if (OptimizeCode && PatchConditionalJump(pos, target)) return;
  PatchByte(pos, 0xE9);
  PatchWord(pos + 1, static_cast<uint16_t>(target - (pos + 3)));
}

void Placeholder() { EmitBytes({0x90, 0x90, 0x90}); }

void PushPosition(int32_t p) {
  // A recorded position is a label: no pending item may move code past it.
  if (ItemsPending()) CompileError("Internal fault: items pending at a label");
  PeepholeBarrier();
  if (JumpStackTop >= JumpStackSize - 1) CompileError("Statements nested too deeply");
  JumpStack[++JumpStackTop] = p;
}

int32_t PopPosition() { return JumpStack[JumpStackTop--]; }

int32_t PlaceData(const char* chars, int32_t length) {
  int32_t at = DataSize;
  if (length + DataSize + 1 > MaxStringData) CompileError("Maximum string data size exceeded");
  std::memcpy(DataBuffer + DataSize, chars, static_cast<size_t>(length));
  DataSize += length;
  DataBuffer[DataSize++] = 0;
  return at;
}

void AddRelocation(uint16_t offset, uint16_t segment) {
  if (RelocationCount >= 1024) return;
  RelocationTable[RelocationCount++] = {offset, segment};
}
