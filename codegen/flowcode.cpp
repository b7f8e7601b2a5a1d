// Machine code of jumps, loops, CASE, calls, routine frames and the
// program's start and end.
#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/checks.h"
#include "codegen/items.h"
#include "codegen/ops.h"
#include "codegen/optcall.h"
#include "codegen/regalloc.h"
#include "source/compilation.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/types.h"


namespace {

// Skips the three bytes that follow when the condition holds.
void ConditionTest() {
  EmitBytes({0x66, 0x58,                    // pop eax
             0x66, 0x83, 0xF8, 0x00,        // cmp eax,0
             0x75, 0x03});                  // jne +3
}

// Loads the FOR counter into EAX, widened as DerefPtr widens it.
void LoadCounter(int32_t address, uint8_t scope, TypeId counterType) {
  int64_t size = TypeSize(counterType);
  bool global = scope == GlobalScope;
  if (size <= 2 && LoadsWithoutSign(counterType)) {
    // movzx eax,byte or word
    EmitBytes({0x66, 0x0F, static_cast<uint8_t>(size == 1 ? 0xB6 : 0xB7), static_cast<uint8_t>(global ? 0x06 : 0x86)});
    EmitWord(static_cast<uint16_t>(address));
    return;
  }
  if (global) {
    if (size == 1) EmitByte(0xA0);                        // mov al,[address]
    else if (size == 2) EmitByte(0xA1);                   // mov ax,[address]
    else EmitBytes({0x66, 0xA1});                         // mov eax,[address]
  } else {
    if (size == 1) EmitBytes({0x8A, 0x86});               // mov al,[bp+address]
    else if (size == 2) EmitBytes({0x8B, 0x86});          // mov ax,[bp+address]
    else EmitBytes({0x66, 0x8B, 0x86});                   // mov eax,[bp+address]
  }
  EmitWord(static_cast<uint16_t>(address));
  if (size < 2) EmitByte(0x98);                           // cbw
  if (size < 4) EmitBytes({0x66, 0x98});                  // cwde
}

// ECX := the final value, which stays on the stack.
void PeekFinalValue() {
  EmitBytes({0x66, 0x59,                    // pop ecx
             0x66, 0x51});                  // push ecx
}

}  // namespace

void JumpIfFalse() {
  if (OptimizeCode) return OptJumpIfFalse();
  ConditionTest();
  PushPosition(CodeSize);
  Placeholder();
}

void JumpBackIfFalse() {
  if (OptimizeCode) return OptJumpBackIfFalse();
  ConditionTest();
  EmitBranch(0xE9, PopPosition());
}

void ForwardJump() {
  if (OptimizeCode) return OptForwardJump();
  PushPosition(CodeSize);
  Placeholder();
}

void ElseJump() {
  FlushItems();
  PatchJump(PopPosition(), CodeSize + 3);
  ForwardJump();
}

void ResolveJump() {
  if (OptimizeCode) return OptResolveJump();
  PatchJump(PopPosition(), CodeSize);
}

void LoopStart() {
  if (OptimizeCode) return OptLoopStart();
  PushPosition(CodeSize);
}

void WhileEnd() {
  if (OptimizeCode) return OptWhileEnd();
  int32_t p = PopPosition();
  PatchJump(p, CodeSize + 3);
  EmitBranch(0xE9, PopPosition());
}

void ForTest(int32_t address, uint8_t scope, TypeId counterType, bool downto) {
  if (OptimizeCode) return OptForTest(address, scope, counterType, downto);
  PeekFinalValue();
  LoadCounter(address, scope, counterType);
  EmitBytes({0x66, 0x3B, 0xC1});            // cmp eax,ecx
  EmitBytes({static_cast<uint8_t>(downto ? 0x7D : 0x7E), 0x03});  // jge (DOWNTO), jle (TO) +3: into the body
  PushPosition(CodeSize);
  Placeholder();
}

void ForEnd(int32_t address, uint8_t scope, TypeId counterType, bool downto) {
  if (OptimizeCode) return OptForEnd(address, scope, counterType, downto);
  // A counter that has reached the final value leaves the loop before the
  // step could wrap it back into range (FOR c := #0 TO #255 must end); it is
  // still stepped once, so it ends one past the final value as always.
  PeekFinalValue();
  LoadCounter(address, scope, counterType);
  EmitBytes({0x66, 0x3B, 0xC1,              // cmp eax,ecx
             0x0F, 0x94, 0xC2});            // sete dl
  PushVarPtr(address, scope, 0);
  IncDec(downto ? PredefDec : PredefInc, static_cast<int>(TypeSize(counterType)));
  EmitBytes({0x84, 0xD2,                    // test dl,dl
             0x75, 0x03});                  // jnz past the jump back
  WhileEnd();
  EmitBytes({0x66, 0x59});                  // pop ecx: drop the final value
}

void CaseSelector() {
  if (OptimizeCode) return OptCaseSelector();
  EmitBytes({0x66, 0x59,                    // pop ecx: the selector
             0xB0, 0x00});                  // mov al,0: bit 40h set once a label matched
}

void CaseLabel(int32_t value) {
  if (OptimizeCode) return OptCaseLabel(value);
  EmitBytes({0x66, 0x81, 0xF9});            // cmp ecx,value
  EmitDword(static_cast<uint32_t>(value));
  EmitBytes({0x9F,                          // lahf
             0x0A, 0xC4});                  // or al,ah: ZF (40h) kept in AL
}

void CaseRange(int32_t low, int32_t high) {
  if (OptimizeCode) return OptCaseRange(low, high);
  EmitBytes({0x66, 0x81, 0xF9});            // cmp ecx,low
  EmitDword(static_cast<uint32_t>(low));
  EmitBytes({0x7C, 0x0B,                    // jl past this label
             0x66, 0x81, 0xF9});            // cmp ecx,high
  EmitDword(static_cast<uint32_t>(high));
  EmitBytes({0x7F, 0x02,                    // jg past this label
             0x0C, 0x40});                  // or al,40h: matched
}

void CaseBranchTest() {
  if (OptimizeCode) return OptCaseBranchTest();
  EmitBytes({0x24, 0x40,                    // and al,40h
             0x75, 0x03});                  // jnz +3: into the branch
  ForwardJump();
}

void CaseBranchEnd() {
  RegPlainFlow flow;  // a jump: EDI's counter stays
  if (CaseTableBranchEnd()) return;
  FlushItems();
  int32_t p = CodeSize;
  Placeholder();
  ResolveJump();
  PushPosition(p);
}

void ResolveCaseExits(int count) {
  for (int i = 0; i < count; ++i) ResolveJump();
  CaseTableEnd();
}

void PushStaticLink(int levelDiff, bool ownFrame) {
  if (ownFrame) {
    EmitBytes({0x66, 0x55});                // push ebp
  } else {
    EmitBytes({0x8B, 0x76, 0x08});          // mov si,[bp+8]: the static link
    for (int i = 1; i < levelDiff; ++i)
      EmitBytes({0x36, 0x8B, 0x74, 0x08});  // mov si,ss:[si+8]: one level up
    EmitBytes({0x66, 0x56});                // push esi
  }
}

void CallRoutine(int32_t address, int levelDiff, bool optimisedCallee) {
  NoteSideEffect();
  if (OptimizeCode) {
    OptCallRoutine(address, levelDiff);
    if (!optimisedCallee || CallerPopsAlignment) EmitByte(0x58);   // pop ax: the callee leaves it
    return;
  }
  PushStaticLink(levelDiff, levelDiff == 0);
  EmitByte(0x50);                           // push ax: keeps the stack 4-byte aligned
  EmitBranch(0xE8, address);                // call address
  if (!optimisedCallee || CallerPopsAlignment) EmitByte(0x58);   // pop ax
}

void ReturnFromRoutine(int32_t paramBytes) {
  FlushItems();
  if (ReturnsWithoutLink()) return LinklessReturn(paramBytes);
  // -O: the caller leaves the alignment word to the return, but in a plain
  // program, whose callers all pop it.
  if (OptimizeCode && !CallerPopsAlignment) paramBytes += 2;
  EmitByte(0xC2);                           // ret n: the arguments and the static link
  EmitWord(static_cast<uint16_t>(paramBytes + 4));
}

void RoutinePrologue(int32_t localBytes) {
  if (OptimizeCode) return OptRoutinePrologue(localBytes);
  EmitBytes({0x66, 0x55,                    // push ebp
             0x66, 0x8B, 0xEC,              // mov ebp,esp
             0x66, 0x81, 0xEC});            // sub esp,localBytes
  EmitDword(static_cast<uint32_t>(localBytes));
}

void RoutineEpilogue() {
  if (OptimizeCode) return OptRoutineEpilogue();
  EmitBytes({0x66, 0x8B, 0xE5,              // mov esp,ebp
             0x66, 0x5D});                  // pop ebp
}

void ForwardPlaceholder() { Placeholder(); }

void ResolveForward(const IdentEntry* routine) { PatchJump(routine->Value, CodeSize); }

void ProgramPrologue() {
  HeapFailJumps.clear();
  // A plain program's optimiser starts with its first library routine
  // (codegen/level.h), so that a program without one keeps its data.
  if (OptimizeCode) ResetItems();
  else DeferItems();
  EmitBytes({0xB8, 0x00, 0x00,              // mov ax,data segment (patched at the end)
             0x50, 0x50,                    // push ax; push ax
             0x1F, 0x07,                    // pop ds; pop es
             0xDB, 0xE3,                    // fninit
             0xFC});                        // cld
}

void ProgramEpilogue() {
  FlushItems();
  Halt(0);
  if (!HeapFailJumps.empty()) {
    // Where a NEW goes when DOS has no memory left: one line on the standard
    // error handle and exit code 203. The message sits in the code segment,
    // so that only programs that reach a NEW carry it.
    static const char Message[] = "Runtime error 203: Heap overflow\r\n";
    const int32_t length = sizeof Message - 1;
    int32_t stub = CodeSize;
    EmitBytes({0x0E, 0x1F,                  // push cs; pop ds
               0xB4, 0x40,                  // mov ah,40h: write
               0xBB, 0x02, 0x00,            // mov bx,2: standard error
               0xB9});                      // mov cx,length
    EmitWord(static_cast<uint16_t>(length));
    EmitByte(0xBA);                         // mov dx,the message
    EmitWord(static_cast<uint16_t>(stub + 20));
    EmitBytes({0xCD, 0x21,                  // int 21h
               0xB8, 0xCB, 0x4C,            // mov ax,4CCBh: exit code 203
               0xCD, 0x21});                // int 21h
    EmitBytes(reinterpret_cast<const uint8_t*>(Message), length);
    for (int32_t pos : HeapFailJumps) PatchJump(pos, stub);
  }
  if (RuntimeChecks) ChecksEpilogue();
  AddRelocation(1, 0);
  while (CodeSize % 16 != 0) EmitByte(0x90);  // nop
  PadData();
  PatchWord(1, static_cast<uint16_t>(CodeSize / 16));
}
