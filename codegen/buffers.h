// Code and data buffers, relocations and pending jump positions, with the
// rule that ties emission to the two passes: the byte layer, which knows
// bytes only. Code is emitted through codegen/emit.h.
#pragma once
#include <cstdint>
#include <cstring>

#include "source/compilation.h"
#include "symbols/blocks.h"
#include "symbols/scope.h"

constexpr int32_t MaxCodeSize = 65536;
constexpr int32_t DataBufferSize = 65280;
constexpr int32_t MaxStringData = 65279;
constexpr int JumpStackSize = 1024;

struct Relocation {
  uint16_t Offset;
  uint16_t Segment;
};

extern uint8_t CodeBuffer[MaxCodeSize];
extern int32_t CodeSize;
extern uint8_t DataBuffer[DataBufferSize];
extern int32_t DataSize;
extern Relocation RelocationTable[1024];
extern uint16_t RelocationCount;
extern int32_t JumpStack[JumpStackSize];
extern int32_t JumpStackTop;

// Before each pass: empty buffers, no relocation, no pending jump.
void ResetBuffers();

// Pass 1 counts every block; pass 2 stores only the code of reachable blocks.
inline bool EmissionActive() { return Pass == 1 || BlockIsReachable[CurrentBlock()]; }

// Appends bytes under the emission rule; inline, since every byte of code
// comes through here in both passes.
[[noreturn]] void CodeSizeExceeded();
inline void PutByte(uint8_t b) {
  if (!EmissionActive()) return;
  if (Pass == 2) {
    if (CodeSize >= MaxCodeSize) CodeSizeExceeded();
    CodeBuffer[CodeSize] = b;
  }
  ++CodeSize;
}
inline void PutBytes(const uint8_t* s, int n) {
  if (!EmissionActive()) return;
  if (Pass == 2) {
    if (CodeSize + n > MaxCodeSize) CodeSizeExceeded();
    std::memcpy(CodeBuffer + CodeSize, s, static_cast<size_t>(n));
  }
  CodeSize += n;
}
void PatchByte(int32_t pos, uint8_t b);
void PatchWord(int32_t pos, uint16_t w);
// Stores bytes and a zero after them in the data buffer; their offset.
// With -Ol a routine's literals are stored only where DataStored() says so,
// and are at 0 elsewhere (pass 2 leaves out the code that would use them).
int32_t PlaceData(const char* chars, int32_t length);
bool DataStored();
// Data that every use shares (the reals of the -O code, by their bits; an
// enumeration's names, by RealKeys and a number of their own): each use is
// noted with its key, and PlaceSharedData stores it at the first use where
// DataStored().
constexpr uint64_t RealKeys = uint64_t{1} << 32;
void NoteSharedData(uint64_t key, int32_t length);
int32_t PlaceSharedData(const char* chars, int32_t length);
// Shared data placed so far: what a later use depends on.
uint32_t SharedPlacements();
// Pass 2 passing over the text of a routine it leaves out, whose reading
// took pass 1's data from size `before` to `after`: whether the data can
// stand as if the text had been read again, and then it does.
bool PassOverData(int32_t before, int32_t after);
// Whether PassOverData would pass over it, without doing so.
bool DataPassable(int32_t before, int32_t after);
// At the program's end: zeros up to a paragraph.
void PadData();
// Before pass 1: nothing noted yet. After it, once the reachable blocks are
// known: the data bytes that pass 2 will store (with -Ol: the program
// block's and those of the routines it keeps; without, pass 1's).
void ResetDataLog();
int32_t KeptDataSize();
void AddRelocation(uint16_t offset, uint16_t segment);

// Initialised variables: the image of one variable is built while its value
// is read and then placed in the data segment, like a literal, in both
// passes alike. The literals read for it are dropped again, since the
// image holds their characters.
void BeginInitialData(int64_t size);
void InitialScalar(int64_t offset, int size, int32_t value);
// The characters of the literal at strAddress, as read by the scanner.
void InitialChars(int64_t offset, int32_t strAddress, int32_t length);
// Places the image; its offset in the data segment.
int32_t EndInitialData();
