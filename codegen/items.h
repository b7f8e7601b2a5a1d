// The optimising code generator (-O): a stack of operand descriptions
// ("items") for the slots that the plain code would have pushed. An item is
// turned into machine code only when an operation needs its operand in a
// particular place; FlushItems (ops.h) brings everything back to the plain
// stack-machine state.
#pragma once
#include <cstdint>

#include <vector>

#include "symbols/handles.h"

// Per pass, from ProgramPrologue: empties the item stack and places the
// data cells that -O code uses (x87 temporaries, control words).
void ResetItems();
// Per pass of a plain program, from ProgramPrologue: no item code yet;
// ItemsReady is false until ResetItems.
void DeferItems();
bool ItemsReady();
// The REAL constants placed so far in this pass, in order, by their bits
// and cells; pass 2 passing over a routine's text puts back those its
// reading placed in pass 1, whose bytes are still in the data buffer.
struct PlacedReal {
  uint32_t Bits;
  int32_t Cell;
};
const std::vector<PlacedReal>& PlacedReals();
void ReplayReal(const PlacedReal& r);
bool ItemsPending();
// Set while item code emits, so that the emission entry points do not flush
// the items it is working on.
extern int ItemCodeDepth;

void OptPushConst(int32_t value);
void OptPushVarPtr(int32_t address, uint8_t scope, uint8_t levelDiff);
void OptDerefPtr(TypeId type);
void OptIndexArray(TypeId arrayType);
void OptSelectField(TypeId recordType, int fieldIndex);
void OptStore(TypeId type);
void OptPopToEDX();
void OptDropDesignator();
void OptPushFromEDX();
void OptUnaryOp(uint8_t op, TypeId type);
void OptBinaryOp(uint8_t op, TypeId type);
void OptRelation(uint8_t op, TypeId type);
void OptIntToReal(int depth);
void OptRealToInt(bool truncate);
void OptMathFunc(uint8_t func, TypeId type);
void OptIncDec(uint8_t proc, int size);
void OptJumpIfFalse();
void OptJumpBackIfFalse();
void OptForwardJump();
void OptResolveJump();
void OptLoopStart();
void OptWhileEnd();
void OptForTest(int32_t address, uint8_t scope, TypeId counterType, bool downto);
void OptForEnd(int32_t address, uint8_t scope, TypeId counterType, bool downto);
void OptCaseSelector();
void OptCaseLabel(int32_t value);
void OptCaseRange(int32_t low, int32_t high);
void OptCaseBranchTest();
void OptCallRoutine(int32_t address, int levelDiff);
void OptRoutinePrologue(int32_t localBytes);
void OptRoutineEpilogue();
// -O2 (optcond.cpp). A call, check or division: what a skipped operand
// must not hold.
void NoteSideEffect();
// Before each pass.
void ResetConditionJumps();
int64_t SideEffectCount();
// The TRUE and FALSE jumps (0F 8x rel16) of the condition whose statement
// jump is at pos, as JoinConditionJumps joined them.
void ConditionJumpsOf(int32_t pos, std::vector<int32_t>& t, std::vector<int32_t>& f);
void PatchNearJump(int32_t pos, int32_t target);
// AND, OR of booleans when BooleanRightOperand took the left operand's
// jumps: the result; false when BinaryOp's own code is wanted.
bool OptBooleanCombine(uint8_t op, TypeId type);
// PatchJump of a statement's forward jump: the jumps joined to it go there.
void PatchJoinedJumps(int32_t pos, int32_t target);
// -O2's CASE jump tables (casetable.cpp): each of the CASE operations
// first offers itself to them; true when the table took it.
void ResetCaseTables();
void CaseTableStart();
bool CaseTableLabel(int32_t low, int32_t high);
bool CaseTableBranchTest();
bool CaseTableBranchEnd();
void CaseTableEnd();
// The size slot of a READ or WRITE call, pushed in place so that it can be
// patched; its position.
int32_t OptPushSizeSlot();
