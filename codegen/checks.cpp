// Machine code of the run-time checks. A check site calls one of a few
// shared routines placed after the program's exit; a failure there hands
// the error number and the failing code address to the system's reporting
// routine, which finds the statement in the line table at the end of the
// code segment.
#include "codegen/checks.h"

#include <cstring>
#include <string>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/debuginfo.h"
#include "codegen/emit.h"
#include "codegen/items.h"
#include "codegen/ops.h"
#include "paths/paths.h"
#include "source/compilation.h"
#include "source/source.h"
#include "symbols/idents.h"

namespace {

// The shared routines, emitted once each when some site calls them.
enum Stub { RangeStub, DivStub, StackStub, PtrStub, HeapStub, RestoreStub, Exit21Stub,
            StubCount };

std::vector<int32_t> StubCalls[StubCount];  // pass 2 positions of the E8 of each call

struct Position {
  int32_t Offset;
  int32_t Line;
  int File;
};
std::vector<Position> Positions;  // pass 2, in code order
std::vector<std::string> Files;

bool SwitchOn = true;          // {$C+} / {$C-}
int32_t VectorStorePatch = -1;  // prologue: the offset of the saved vector
int32_t HandlerPatch = -1;      // prologue: the offset of the INT 0 handler
int32_t ReporterAddress = 0;
bool ReporterOptimised = false;
constexpr int32_t StackMargin = 1024;

bool Recording() { return Pass == 2 && EmissionActive(); }

void CallStub(Stub s) {
  NoteSideEffect();
  FlushItems();  // the call's position is recorded before its first byte
  if (Recording()) StubCalls[s].push_back(CodeSize);
  EmitBytes({0xE8, 0x00, 0x00});
}

// The calls of s lead to the current position.
void LandCalls(Stub s) {
  for (int32_t p : StubCalls[s]) PatchWord(p + 1, static_cast<uint16_t>(CodeSize - (p + 3)));
}

bool Called(Stub s) { return !StubCalls[s].empty(); }

// The failure routine takes AX = error number and BX = the failing code
// address; its position is known before any of the stubs that jump to it.
int32_t FailEntry = 0;

void JumpToFail() { EmitBranch(0xE9, FailEntry); }

// A routine whose return address (on top) lies in the failing statement.
void ReturnAddressFailure(uint16_t error) {
  EmitBytes({0x5B, 0x4B, 0xB8});  // pop bx; dec bx; mov ax,error
  EmitWord(error);
  JumpToFail();
}

void EmitFailEntry() {
  FailEntry = CodeSize;
  DebugCheckFailure();
  EmitBytes({0x2E, 0x8E, 0x1E, 0x01, 0x00,   // mov ds,cs:[1]: the data paragraph
             0x1E, 0x07,                     // push ds; pop es
             0xBC, 0xFE, 0xFF,               // mov sp,0FFFEh: the program ends, its stack is free
             0xFB, 0xFC,                     // sti; cld
             0x66, 0x0F, 0xB7, 0xC0, 0x66, 0x50,    // movzx eax,ax; push eax
             0x66, 0x0F, 0xB7, 0xDB, 0x66, 0x53});  // movzx ebx,bx; push ebx
  CallRoutine(ReporterAddress, 0, ReporterOptimised);
}

void EmitStubs() {
  // The check sites compare in place and call these only to fail.
  static const struct {
    Stub S;
    uint16_t Error;
  } Failures[] = {{RangeStub, 201}, {StackStub, 202}, {HeapStub, 203}, {PtrStub, 204}};
  for (const auto& f : Failures)
    if (Called(f.S)) {
      LandCalls(f.S);
      ReturnAddressFailure(f.Error);
    }
  if (Called(DivStub)) {
    // Divisors are tested here, not in place: the division costs more than the call.
    LandCalls(DivStub);
    EmitBytes({0x55, 0x8B, 0xEC, 0x66, 0x83, 0x7E, 0x04, 0x00,  // push bp; mov bp,sp; cmp dword [bp+4],0
               0x5D, 0x74, 0x01, 0xC3});                        // pop bp; je fail; ret
    ReturnAddressFailure(200);
  }
  // A divide error leaves IP on the failing instruction.
  int32_t handler = CodeSize;
  EmitBytes({0x5B, 0xB8, 0xC8, 0x00});  // pop bx; mov ax,200
  JumpToFail();
  PatchWord(HandlerPatch, static_cast<uint16_t>(handler));

  LandCalls(Exit21Stub);
  if (Called(Exit21Stub))
    EmitBytes({0x80, 0xFC, 0x4C, 0x74, 0x05, 0x84, 0xE4, 0x74, 0x01, 0xC3});  // AH 4Ch or 0: restore
  LandCalls(RestoreStub);
  int32_t restore = CodeSize;
  EmitBytes({0x06, 0x66, 0x50, 0x31, 0xC0, 0x8E, 0xC0,  // push es; push eax; es := 0
             0x66, 0x2E, 0xA1, 0x00, 0x00,              // mov eax,cs:[saved]
             0x66, 0x26, 0xA3, 0x00, 0x00,              // mov es:[0],eax
             0x66, 0x58, 0x07, 0xC3});
  int32_t saved = CodeSize;
  EmitDword(0);
  PatchWord(restore + 10, static_cast<uint16_t>(saved));
  PatchWord(VectorStorePatch, static_cast<uint16_t>(saved));
}

bool IsSystemFile(const std::string& name) { return name == "_system.pas" || name == "_checks.pas"; }

// The texts of the messages, each ending in a zero: in the code segment, so
// that -C takes no room from the program's data.
const char* const Texts[] = {"Runtime error ", " at ", "Division by zero", "Range check error",
                             "Stack overflow", "Heap overflow", "Invalid pointer operation"};

// The texts; files: a flag byte (1 for the compiler's own units) and the
// name; then the entries: dw code offset, dw line, where line 0 starts a
// file and is followed by dw the file's record, a line 0FFFFh by dd the
// line; dw 0FFFFh in place of an offset ends them. The
// code ends with dw the texts' offset, dw the entries' offset, dw the
// code's paragraphs, so that the reporting routine finds them below the
// data segment.
void EmitLineTable() {
  int32_t texts = CodeSize;
  for (const char* t : Texts) {
    EmitBytes(reinterpret_cast<const uint8_t*>(t), static_cast<int>(std::strlen(t)));
    EmitByte(0);
  }
  std::vector<int32_t> records;
  for (const std::string& f : Files) {
    records.push_back(CodeSize);
    EmitByte(IsSystemFile(f) ? 1 : 0);
    EmitBytes(reinterpret_cast<const uint8_t*>(f.data()), static_cast<int>(f.size()));
    EmitByte(0);
  }
  int32_t table = CodeSize;
  int file = -1;
  for (const Position& p : Positions) {
    if (p.File != file) {
      file = p.File;
      EmitWord(static_cast<uint16_t>(p.Offset));
      EmitWord(0);
      EmitWord(static_cast<uint16_t>(records[static_cast<size_t>(file)]));
    }
    EmitWord(static_cast<uint16_t>(p.Offset));
    if (p.Line < 0xFFFF) {
      EmitWord(static_cast<uint16_t>(p.Line));
    } else {
      // A line past the word's range: the mark 0FFFFh and the line in full.
      EmitWord(0xFFFF);
      EmitWord(static_cast<uint16_t>(p.Line));
      EmitWord(static_cast<uint16_t>(p.Line >> 16));
    }
  }
  EmitWord(0xFFFF);
  while (CodeSize % 16 != 10) EmitByte(0x90);
  EmitWord(static_cast<uint16_t>(texts));
  EmitWord(static_cast<uint16_t>(table));
  EmitWord(static_cast<uint16_t>((CodeSize + 2) / 16));
}

}  // namespace

bool ChecksActive() { return RuntimeChecks && SwitchOn; }

void SetChecksSwitch(bool on) { SwitchOn = on; }

void MarkPosition(int32_t line, int depth) {
  if (!RuntimeChecks || !Recording()) return DebugStatement(line, depth);
  FlushItems();  // -O: code still pending belongs to the statement before
  DebugStatement(line, depth);
  std::string name = ExtractFileName(SourceStack[depth].FileName);
  int file = 0;
  while (file < static_cast<int>(Files.size()) && Files[static_cast<size_t>(file)] != name) ++file;
  if (file == static_cast<int>(Files.size())) Files.push_back(name);
  if (!Positions.empty()) {
    Position& last = Positions.back();
    // Code of an earlier statement that emitted nothing belongs to this one.
    if (last.Offset == CodeSize) {
      last = {CodeSize, line, file};
      return;
    }
    if (last.Line == line && last.File == file) return;
  }
  Positions.push_back({CodeSize, line, file});
}

namespace {

// EAX against the range; only the failure is shared.
void CompareRange(int32_t low, int32_t high) {
  if (low == 0) {
    EmitBytes({0x66, 0x3D});  // cmp eax,high; jbe past the failure (unsigned: no negatives)
    EmitDword(static_cast<uint32_t>(high));
    EmitBytes({0x76, 0x03});
  } else {
    EmitBytes({0x66, 0x3D});  // cmp eax,low; jl to the failure
    EmitDword(static_cast<uint32_t>(low));
    EmitBytes({0x7C, 0x08, 0x66, 0x3D});  // cmp eax,high; jle past the failure
    EmitDword(static_cast<uint32_t>(high));
    EmitBytes({0x7E, 0x03});
  }
  CallStub(RangeStub);
}

}  // namespace

void CheckRange(int32_t low, int32_t high) {
  if (!ChecksActive()) return;
  // Indexes are checked in loops: the comparisons stand here, and only the
  // failure is shared. EAX is free between operations.
  EmitBytes({0x66, 0x58});  // pop eax
  CompareRange(low, high);
  EmitBytes({0x66, 0x50});  // push eax
}

void CheckIndexAgainst() {
  if (!ChecksActive()) return;
  EmitBytes({0x66, 0x59, 0x66, 0x58,  // pop ecx: the high; pop eax: the index
             0x66, 0x3B, 0xC1,        // cmp eax,ecx
             0x76, 0x03});            // jbe past the failure (unsigned: no negatives)
  CallStub(RangeStub);
  EmitBytes({0x66, 0x50});  // push eax
}

void KeepAddress(int slotsAbove) {
  if (!ChecksActive()) return;
  // pop eax; pop ecx; pop edx: the address and the slots it goes beneath.
  static const uint8_t regs[] = {CX, DX};
  int n = slotsAbove < 0 ? 0 : slotsAbove > 2 ? 2 : slotsAbove;
  EmitBytes({0x66, 0x58});
  for (int i = 0; i < n; ++i) EmitBytes({0x66, static_cast<uint8_t>(0x58 + regs[i])});
  EmitBytes({0x66, 0x50});
  for (int i = n - 1; i >= 0; --i) EmitBytes({0x66, static_cast<uint8_t>(0x50 + regs[i])});
  EmitBytes({0x66, 0x50});
}

void CheckStoredRange(int32_t low, int32_t high, int size) {
  if (!ChecksActive()) return;
  EmitBytes({0x5E, 0x07});  // pop si; pop es
  if (size == 1) EmitBytes({0x66, 0x26, 0x0F, 0xB6, 0x04});       // movzx eax,byte es:[si]
  else if (size == 2) EmitBytes({0x66, 0x26, 0x0F, 0xB7, 0x04});  // movzx eax,word es:[si]
  else EmitBytes({0x66, 0x26, 0x8B, 0x04});                       // mov eax,es:[si]
  CompareRange(low, high);
}

void CheckNil() {
  if (!ChecksActive()) return;
  EmitBytes({0x66, 0x58, 0x66, 0x85, 0xC0, 0x75, 0x03});  // pop eax; test eax,eax; jnz past the failure
  CallStub(PtrStub);
  EmitBytes({0x66, 0x50});
}

void CheckDivisor() {
  if (ChecksActive()) CallStub(DivStub);
}

void CheckForRange(int32_t address, uint8_t scope, TypeId counterType, bool downto, int32_t low,
                   int32_t high) {
  if (!ChecksActive()) return;
  // The counter runs through the final value only if the loop runs; the
  // larger of the two (TO) or the smaller (DOWNTO) is then the final value,
  // and otherwise the initial value, which was checked when it was stored.
  EmitBytes({0x66, 0x5A, 0x66, 0x52});  // pop edx; push edx: the final value
  PushVarPtr(address, scope, 0);
  DerefPtr(counterType);
  EmitBytes({0x66, 0x58, 0x66, 0x3B, 0xC2,                      // pop eax; cmp eax,edx
             static_cast<uint8_t>(downto ? 0x7E : 0x7D), 0x03,  // jle/jge: keep eax
             0x66, 0x8B, 0xC2, 0x66, 0x50});                    // mov eax,edx; push eax
  CheckRange(low, high);
  EmitBytes({0x66, 0x58});
}

void CheckStack(int32_t frameBytes) {
  if (!ChecksActive()) return;
  // SP must stay above the frame and a margin for the expressions and calls
  // of the routine's statements; AX is free at a routine's entry.
  int32_t need = frameBytes + StackMargin;
  EmitBytes({0x8B, 0xC4, 0x2D});  // mov ax,sp; sub ax,need
  EmitWord(static_cast<uint16_t>(need > 0xFFFF ? 0xFFFF : need));
  EmitBytes({0x73, 0x03});  // jae past the failure
  CallStub(StackStub);
}

void CheckDisposeOffset() {
  if (ChecksActive()) EmitBytes({0x85, 0xF6, 0x75, 0x04});  // test si,si; jnz to the failure
}

void CheckDisposeResult() {
  if (!ChecksActive()) return;
  EmitBytes({0x73, 0x03});  // jnc past the failure
  CallStub(PtrStub);
}

void HeapFailCall() { CallStub(HeapStub); }

void RestoreVectorCall() { CallStub(RestoreStub); }

void IntrExitCheck(uint8_t n) {
  if (n == 0x20) CallStub(RestoreStub);
  else if (n == 0x21) CallStub(Exit21Stub);
}

void ChecksPrologue() {
  for (auto& calls : StubCalls) calls.clear();
  Positions.clear();
  Files.clear();
  SwitchOn = true;
  EmitBytes({0x31, 0xC0, 0x8E, 0xC0,         // xor ax,ax; mov es,ax
             0x66, 0x26, 0xA1, 0x00, 0x00,   // mov eax,es:[0]
             0x66, 0x2E, 0xA3});             // mov cs:[saved],eax
  VectorStorePatch = CodeSize;
  EmitWord(0);
  EmitBytes({0x26, 0xC7, 0x06, 0x00, 0x00});  // mov word es:[0],handler
  HandlerPatch = CodeSize;
  EmitWord(0);
  EmitBytes({0x26, 0x8C, 0x0E, 0x02, 0x00,  // mov es:[2],cs
             0x1E, 0x07});                  // push ds; pop es
}

void SetCheckReporter(const IdentEntry* routine) {
  ReporterAddress = routine->Value;
  ReporterOptimised = routine->Level != PlainLevel;
}

void RedirectRoutine(const IdentEntry* from, const IdentEntry* to) { PatchJump(from->Value, to->Value); }

void ChecksEpilogue() {
  EmitFailEntry();
  EmitStubs();
  EmitLineTable();
}
