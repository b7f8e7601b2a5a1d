// The code generator's operations: one per construct the parser recognises.
// Each appends a fixed x86 sequence; the run-time model is a stack machine
// with one 32-bit slot per value.
#pragma once
#include <cstdint>
#include <vector>

#include "symbols/handles.h"

struct IdentEntry;

enum Register : uint8_t { AX = 0, CX, DX, BX, SP, BP, SI, DI };
enum SegmentRegister : uint8_t { ES = 0, CS, SS, DS };

// Instruction encoders.
void EmitPushReg(uint8_t r);
void EmitPopReg(uint8_t r);
void EmitPushSeg(uint8_t s);
void EmitPopSeg(uint8_t s);
void EmitModRMReg(uint8_t rm, uint8_t reg);
void EmitXorRegReg(uint8_t d, uint8_t s);
void EmitMovRegImm(uint8_t r, bool allowXor, int32_t v);
void EmitAddRegImm(uint8_t r, int32_t n);
void EmitSubRegImm(uint8_t r, int32_t n);
void EmitMovRegReg(uint8_t d, uint8_t s);
void EmitAddRegReg(uint8_t d, uint8_t s);
// ABS, SQR, SIN ... SQRT of a REAL on the x87's ST(0).
void EmitRealFunction(uint8_t func);

// -O keeps the slots that operations push as pending operand descriptions
// (codegen/items.h). FlushItems pushes every pending one, so that the machine
// stack is exactly what the plain code would have made. An operation without
// an optimised form calls it first and then emits its plain code (the
// emission primitives flush anyway before the first byte of such code); one
// that records a position (a label, a jump to patch) must call it before
// reading CodeSize. Without -O nothing is ever pending and it does nothing.
void FlushItems();

// The offset the next code byte goes to, as it stands.
int32_t CodeAddress();

// Values.
void PushConst(int32_t value);
void PushVarPtr(int32_t address, uint8_t scope, uint8_t levelDiff);
void DerefPtr(TypeId type);
void IndexArray(TypeId arrayType);
void SelectField(TypeId recordType, int fieldIndex);
void Store(TypeId type);
// -O2: a scalar variable at a fixed address (a global, or a value or local
// of this routine's own frame) is stored into after its value is computed,
// which nothing in it can move: StoreVariable takes the value on top. Only
// where StoresAfterValue().
bool StoresAfterValue();
void StoreVariable(int32_t address, uint8_t scope, TypeId type);
void CopyBlock(TypeId type);
void PopToEDX();
void PushFromEDX();
// Drops the address SIZEOF compiled only for its type: the plain code pops
// it into EDX, which nothing reads afterwards.
void DropDesignator();
void UnaryOp(uint8_t op, TypeId type);
void BinaryOp(uint8_t op, TypeId type);
void Relation(uint8_t op, TypeId type);
// Before the right operand of AND or OR on booleans, whose BinaryOp follows.
void BooleanRightOperand(uint8_t op);
void IntToReal(int depth);
void RealToInt(bool truncate);
void MathFunc(uint8_t func, TypeId type);
void IncDec(uint8_t proc, int size);
// size is the destination's size for INP (the byte read is zero-extended).
void PortIO(uint8_t proc, int size);
void NewDispose(uint8_t proc, int64_t size);
void Halt(uint8_t code);
void Intr(uint8_t n);
void PopFileToEDI();
// The size slot of a READ or WRITE call: a PushConst(0) whose four value
// bytes are patched once the item's type is known; their position.
int32_t PushSizeSlot();
// The item's size into the slot at that position.
void SetSizeSlot(int32_t slot, uint32_t size);
void PushFileFromEDI();

// Control flow.
// IF, WHILE: pops the condition; a jump, taken when it is false, whose
// target comes later: pushes its position.
void JumpIfFalse();
// UNTIL: pops the condition and the loop start: back to it while the
// condition is false.
void JumpBackIfFalse();
void ForwardJump();
void ElseJump();
void ResolveJump();
void LoopStart();
void WhileEnd();
// The counter's type decides its size and whether a byte widens without sign.
// ForTest jumps out of the loop once the counter is past the final value:
// pushes that jump's position.
// WHILE and REPEAT, before the loop's start and after the target of its
// BREAK statements.
void WhileInit();
void WhileDone();
// FOR, before the store of the counter's initial value.
void ForInit(int32_t address, uint8_t scope, TypeId counterType);
void ForTest(int32_t address, uint8_t scope, TypeId counterType, bool downto);
// FOR, after the target of its BREAK statements.
void ForDone();
void ForEnd(int32_t address, uint8_t scope, TypeId counterType, bool downto);
void CaseSelector();
void CaseLabel(int32_t value);
void CaseRange(int32_t low, int32_t high);
void CaseBranchTest();
void CaseBranchEnd();
void ResolveCaseExits(int count);
// The callee's static link: this frame's EBP when ownFrame, else the frame
// levelDiff static links up.
void PushStaticLink(int levelDiff, bool ownFrame);
// optimisedCallee: the callee's body was compiled with -O, whose return
// releases the alignment word, unless CallerPopsAlignment (codegen/level.h).
void CallRoutine(int32_t address, int levelDiff, bool optimisedCallee);
void ReturnFromRoutine(int32_t paramBytes);
void RoutinePrologue(int32_t localBytes);
void RoutineEpilogue();
void ForwardPlaceholder();
void ResolveForward(const IdentEntry* routine);
void ProgramPrologue();
void ProgramEpilogue();

// Pass 2 positions of the jumps that NEW takes when DOS refuses the memory;
// ProgramEpilogue lands them on the heap-overflow exit.
extern std::vector<int32_t> HeapFailJumps;

// Jump targets that statements reach out of their nesting order: the end of
// a loop (BREAK), its next round (CONTINUE), the end of a routine (EXIT).
// Targets are opened and closed like the statements that own them.
int OpenJumpTarget();
// Before each pass: none open (an error may have left some).
void ResetJumpTargets();
// Drops dropSlots stack slots (a FOR loop's final value), then jumps.
void JumpToTarget(int target, int dropSlots);
// The target is here: pending jumps land, later ones jump back to it.
void LandJumpTarget(int target);
void CloseJumpTarget(int target);
// How many targets are open.
int JumpTargetsOpen();

// Built-ins on memory and the program's end.
// dest pointer, count, value -> nothing: count bytes of value (none if count <= 0).
void FillMemory();
// source pointer, dest pointer, count -> nothing: correct for overlap either way.
void MoveMemory();
// segment, offset -> the far pointer segment:offset.
void MakePointer();
// exit code -> ends the program with its low byte.
void HaltWithValue();
