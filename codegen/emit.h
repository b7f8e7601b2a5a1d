// The emission entry points: every code byte of either generator goes
// through them. Without -O they are the byte layer's (buffers.h); with -O
// plain code first gets the stack it expects (FlushItems) and the push/pop
// window of peephole.h sees every byte.
#pragma once
#include <cstdint>
#include <initializer_list>

void EmitByte(uint8_t b);
void EmitWord(uint16_t w);
void EmitDword(uint32_t d);
void EmitBytes(const uint8_t* s, int n);
void EmitBytes(std::initializer_list<uint8_t> s);
void EmitBranch(uint8_t opcode, int32_t target);
void PatchJump(int32_t pos, int32_t target);
void Placeholder();
// A recorded position is a label.
void PushPosition(int32_t p);
// The position of a forward jump about to be emitted, to be patched: no
// label, so -O2's pointer in ES:BX stays known on the way past it.
void PushJumpPosition(int32_t p);
int32_t PopPosition();
