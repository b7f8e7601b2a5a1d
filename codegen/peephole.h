// Every rewrite of code already emitted that -O makes, with the state each
// keeps. A rewrite only ever takes back bytes that end at CodeSize, only
// while emission is active, and never across a label (a recorded position):
// what it takes back is exactly what it noted, nothing emitted since.
#pragma once
#include <cstdint>

#include "codegen/encoders.h"

// Per pass, from ResetItems.
void ResetPeephole();

// The push/pop window: a pop right after pushes of registers, immediates or
// memory becomes a move (or nothing), unless the register it loads feeds a
// push that stays. Fires on any pop; a label, a call or a patched jump ends
// the window (PeepholeBarrier).
void PeepholeBarrier();
// Between routines of different levels: every note of code emitted so far
// is dropped, so that nothing of the other level's code is taken back. The
// conditional forward jumps stay known until they are patched.
void PeepholeForget();
void EmitPush32(uint8_t r);
void EmitPop32(uint8_t r);
void EmitPushImm32(int32_t v);
// A push dword [op] that the item code has just emitted from start.
void TrackPushMem32(int32_t start, const Operand& o);
// Plain code after a flush: leading pops of the sequence are replaced;
// returns how many bytes they took.
int PeepholePops(const uint8_t* s, int n);
// A lone "push r32" of plain code.
void PeepholeNotePush(uint8_t reg);

// The store back into the variable: v := v op x, whose load of v and
// operation were the last code, becomes one instruction on v in memory.
// Fires only on the 4-byte store of the register that operation computed,
// into exactly the variable it loaded.
void NoteLoad(int32_t start, int32_t end);
// Called before an ALU operation on `reg`, just loaded from `var` when
// fromVariable; rhsKind 0: the immediate imm, 1: the register rhsReg,
// 2: the memory operand rhs.
void NoteAluStart(bool fromVariable, const Operand& var, uint8_t n, uint8_t reg, int rhsKind, int32_t imm,
                  uint8_t rhsReg, const Operand& rhs);
void NoteAluEnd();
bool StoreIntoAluVariable(const Operand& dest, bool fourBytes, bool valueInReg, uint8_t reg);

// The condition's skip: a test ends in "jcc +3" (or "jmp +3" for a
// constant TRUE, nothing for FALSE) over a three-byte jump. The jump that
// follows folds the skip into itself: IF, WHILE and FOR's forward jump
// becomes one conditional jump on the opposite condition; UNTIL's jump back
// becomes the inverted skip itself. Fires only when the skip is the last
// code. pos -1: no skip was emitted (FALSE), cc -1: an unconditional one.
void NoteSkip(int32_t pos, int cc);
// The forward jump of IF, WHILE or FOR: pushes its position.
void JumpOverSkip();
// UNTIL: back to the loop start s while the condition is false.
void JumpBackOverSkip(int32_t s);
// PatchJump of a forward jump that JumpOverSkip made conditional.
bool PatchConditionalJump(int32_t pos, int32_t target);
bool IsConditionalJump(int32_t pos);

// The jump to the next instruction: a routine without nested routines
// jumps over none. Fires at the prologue, when the last resolved jump
// landed right behind itself.
void NoteResolvedJump(int32_t pos);
void DropJumpToNext();
