// -O2: a loop's hottest variable in EDI while the loop runs.
//
// The first pass watches every loop's code. A FOR loop qualifies when its
// counter is four bytes and its body holds no call, no code outside the
// item code (which never touches EDI), no access through a pointer or a VAR
// parameter (what could reach the counter's cell under another name), no
// write to the cell that has no form on a register, and no inner loop that
// qualified itself; and when the register saves instructions on the way (an
// index, [di+disp] or lea r16,[edi*4]; the step at the edge of the counter's range
// or against a final value that is not constant). A WHILE or REPEAT loop of
// that kind qualifies with the four-byte variable (no part of an array or
// record the body indexes) that is an index most often in its body.
//
// The second pass, for the loops that qualified, directs every instruction
// on the variable's cell to EDI instead; one that only reads the cell and
// has no form on a register gets the cell written first. A WHILE or REPEAT
// loop reads EDI from the cell before it starts; a FOR loop stores its
// initial value there. Every way out of the loop (its end, BREAK, EXIT)
// writes EDI back into the cell, so the cell ends as -O's code leaves it.
//
// A routine may run in the middle of a READ or WRITE on a file, whose file
// EDI holds: there EDI is pushed before the loop and popped after it, and
// an EXIT out of the loop keeps the variable in memory. The program's body
// is never called, and no loop lies inside a READ or WRITE statement: there
// EDI is free.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "codegen/encoders.h"
#include "symbols/handles.h"

// Per pass, from ResetItems.
void ResetRegAlloc();

// FOR, before the store of the initial value (its items still pending).
void RegForInit(int32_t address, uint8_t scope, TypeId counterType);
// Whether the innermost loop is a FOR loop whose counter is in EDI now.
bool RegCounterActive();
// OptForTest: the test on entry, against the constant or the stack top.
void RegForTest(bool constant, int32_t value, bool downto);
// OptForEnd when its step could reach the edge of the counter's range:
// compares, steps and jumps back to s unless the counter was at the final
// value.
void RegForStepNotEqual(bool constant, int32_t value, bool downto, int32_t s);
// OptForEnd, notes that the step compares before stepping (pass 1).
void RegNoteEdgeStep();
// BREAK, CONTINUE, EXIT: a jump to a target opened before the loop leaves
// it, with EDI back in the cell first.
void RegJumpOut(int target);

// EmitMemOp: the instruction done on EDI (or around it) where its operand
// is the cell in EDI; false when the caller encodes it as it is.
bool RegMemOp(bool wide, std::initializer_list<uint8_t> opcode, uint8_t regField, const Operand& o);
// OptIndexArray: whether the index that is the cell in EDI goes into
// the address as DI itself (elements of one byte, a base that DI can join).
bool RegIndexByCounter(const Operand& index, int64_t indexSize, uint16_t scale, const Operand& base);
// OptIndexArray: the index that is the cell in EDI, times the element size
// (not 1), into r16 in one instruction (lea r16,[edi+edi], [edi*4],
// [edi*8]; imul r16,di,size); false where it is not.
bool RegScaledIndex(const Operand& index, int64_t indexSize, uint8_t r, uint16_t scale);
// OptIndexArray, OptSelectField: an array or record of `size` bytes at the
// base: a WHILE loop's variable cannot be a part of it, which an index could
// reach under another operand.
void RegNoteAggregate(const Operand& base, int64_t size);
// A base that holds DI and takes another index: DI's part goes into BX or
// SI first (lea), so that any index register may follow.
bool NeedsDiLowered(const Operand& base);
void RegLowerDi(int i, int k);

// The emission entry points: a byte that item code did not emit, and a call.
void RegNoteForeignCode();
void RegNoteCall();
// Code that the flow operations emit outside item code without touching
// EDI or the counter's cell (jumps, labels).
struct RegPlainFlow {
  RegPlainFlow();
  ~RegPlainFlow();
};
