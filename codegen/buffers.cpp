#include "codegen/buffers.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "codegen/optptr.h"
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

void CodeSizeExceeded() { CompileError("Maximum code size exceeded"); }

void PatchByte(int32_t pos, uint8_t b) {
  opt::ForgetPointer();  // a jump landing here, or code changed
  if (Pass == 2 && EmissionActive()) CodeBuffer[pos] = b;
}

void PatchWord(int32_t pos, uint16_t w) {
  PatchByte(pos, static_cast<uint8_t>(w));
  PatchByte(pos + 1, static_cast<uint8_t>(w >> 8));
}

namespace {

// Pass 1 with -Ol: the bytes each placement of a routine's block would
// take, and each use of a shared constant, by block.
struct PlacedBytes {
  BlockId Block;
  int32_t Bytes;
};
struct SharedUse {
  BlockId Block;
  uint64_t Key;
  int32_t Bytes;
};
std::vector<PlacedBytes> PlacedLog;
std::vector<SharedUse> SharedLog;
int32_t UnpaddedSize = 0;

// Before the program block opens, data belongs to the program.
BlockId PlacingBlock() { return BlockStackTop > 0 ? CurrentBlock() : BlockId{1}; }

int32_t Store(const char* chars, int32_t length) {
  int32_t at = DataSize;
  if (length + DataSize + 1 > MaxStringData) CompileError("Maximum string data size exceeded");
  std::memcpy(DataBuffer + DataSize, chars, static_cast<size_t>(length));
  DataSize += length;
  DataBuffer[DataSize++] = 0;
  return at;
}

}  // namespace

// With -Ol, pass 1 stores only the program block's data (initial values
// read their literals back) and notes the rest; pass 2 stores that of the
// blocks it keeps.
bool DataStored() {
  if (!TrimLiterals) return true;
  BlockId b = PlacingBlock();
  return b == 1 || (Pass == 2 && BlockIsReachable[b]);
}

int32_t PlaceData(const char* chars, int32_t length) {
  if (DataStored()) return Store(chars, length);
  if (Pass == 1) PlacedLog.push_back({PlacingBlock(), length + 1});
  return 0;
}

void NoteSharedData(uint64_t key, int32_t length) {
  if (TrimLiterals && Pass == 1) SharedLog.push_back({PlacingBlock(), key, length + 1});
}

namespace {
uint32_t SharedPlaced = 0;
}  // namespace

int32_t PlaceSharedData(const char* chars, int32_t length) {
  ++SharedPlaced;
  return Store(chars, length);
}

uint32_t SharedPlacements() { return SharedPlaced; }

bool DataPassable(int32_t before, int32_t after) {
  // With -Ol neither pass stores the data of a routine left out.
  if (TrimLiterals) return before == after;
  // Without, pass 2 stores what pass 1 did where pass 1 did, and the bytes
  // of pass 1 are still in the buffer.
  return DataSize == before;
}

bool PassOverData(int32_t before, int32_t after) {
  if (!DataPassable(before, after)) return false;
  if (!TrimLiterals) DataSize = after;
  return true;
}

void PadData() {
  UnpaddedSize = DataSize;
  while (DataSize % 16 != 0) DataBuffer[DataSize++] = 0;
}

void ResetDataLog() {
  PlacedLog.clear();
  SharedLog.clear();
}

int32_t KeptDataSize() {
  if (!TrimLiterals) return DataSize;
  int32_t size = UnpaddedSize;
  for (const PlacedBytes& p : PlacedLog)
    if (BlockIsReachable[p.Block]) size += p.Bytes;
  // A shared constant that a kept routine uses is stored once, unless the
  // program block has stored it already.
  std::unordered_map<uint64_t, bool> stored;
  for (const SharedUse& u : SharedLog)
    if (u.Block == 1) stored[u.Key] = true;
  for (const SharedUse& u : SharedLog)
    if (BlockIsReachable[u.Block] && stored.try_emplace(u.Key, true).second) size += u.Bytes;
  ResetDataLog();
  return (size + 15) / 16 * 16;
}

void AddRelocation(uint16_t offset, uint16_t segment) {
  if (RelocationCount >= 1024) return;
  RelocationTable[RelocationCount++] = {offset, segment};
}
