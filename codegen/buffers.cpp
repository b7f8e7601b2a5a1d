#include "codegen/buffers.h"

#include <cstring>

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

bool EmissionActive() { return Pass == 1 || BlockIsReachable[CurrentBlock()]; }

void PutByte(uint8_t b) {
  if (!EmissionActive()) return;
  if (Pass == 2) {
    if (CodeSize >= MaxCodeSize) CompileError("Maximum code size exceeded");
    CodeBuffer[CodeSize] = b;
  }
  ++CodeSize;
}

void PutBytes(const uint8_t* s, int n) {
  if (!EmissionActive()) return;
  if (Pass == 2) {
    if (CodeSize + n > MaxCodeSize) CompileError("Maximum code size exceeded");
    std::memcpy(CodeBuffer + CodeSize, s, static_cast<size_t>(n));
  }
  CodeSize += n;
}

void PatchByte(int32_t pos, uint8_t b) {
  if (Pass == 2 && EmissionActive()) CodeBuffer[pos] = b;
}

void PatchWord(int32_t pos, uint16_t w) {
  PatchByte(pos, static_cast<uint8_t>(w));
  PatchByte(pos + 1, static_cast<uint8_t>(w >> 8));
}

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
