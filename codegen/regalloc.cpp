// -O2's loop variables in EDI (codegen/regalloc.h says when and how).
#include "codegen/regalloc.h"

#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/ops.h"
#include "codegen/peephole.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

using namespace opt;

namespace {

// By loop (FOR or WHILE), in the order both passes meet them: whether the
// first pass found it fit, where it began (a second pass that met another
// loop there keeps everything in memory), and a WHILE loop's variable: a
// local's frame offset, a global's offset from the globals' base.
struct Noted {
  int64_t Where = -1;
  bool Fits = false;
  bool Bp = false;
  int32_t Key = 0;
};
std::vector<Noted> Notes;
int32_t LoopCount = 0;

// A WHILE loop's candidate in the first pass: a variable of four bytes
// that indexes bytes in the body.
struct CellStat {
  Operand Cell;
  int Gain = 0;
  bool Fits = true;
};

// The loops being compiled, innermost last. At most one is active.
struct OpenLoop {
  int32_t Index = 0;
  int64_t Where = -1;
  bool While = false;
  Operand Cell;         // a FOR loop's counter; an active WHILE loop's variable
  bool Wide = false;    // a four-byte counter
  bool Clean = true;    // nothing seen yet that EDI or the cell could not live with
  bool Inner = false;   // holds a loop that took EDI
  int Gain = 0;         // FOR: instructions saved per round, as far as the code shows
  std::vector<CellStat> Stats;  // WHILE, while not active
  struct Part {
    Operand Base;
    int64_t Size;
  };
  std::vector<Part> Aggregates;  // WHILE: the arrays and records the body indexes
  bool Active = false;  // pass 2: the cell's value is in EDI
  bool Saves = false;   // EDI pushed before the loop
  int Targets = 0;      // the jump targets open before the loop
};
std::vector<OpenLoop> Loops;
int PlainFlow = 0;

int64_t TokenPlace() {
  return (int64_t{CurrentToken.Line} << 24) ^ (int64_t{CurrentToken.Column} << 8) ^ CurrentToken.Depth;
}

bool IsCell(const Operand& o, const Operand& c) {
  return !o.Index && o.Bp == c.Bp && o.Seg == c.Seg && o.Absolute == c.Absolute && Wrap16(o.Disp) == Wrap16(c.Disp);
}

// A variable of its own, not reached through a register.
bool IsDirect(const Operand& o) { return !o.Index && (o.Bp ? o.Seg == SS : (o.Seg == DS && o.Absolute)); }

OpenLoop* ActiveLoop() {
  for (OpenLoop& l : Loops)
    if (l.Active) return &l;
  return nullptr;
}

void Unfit(OpenLoop& l) {
  l.Clean = false;
  if (l.Active) CompileError("Internal fault: code beside the value in EDI");
}

void Unfit() {
  for (OpenLoop& l : Loops) Unfit(l);
}

bool Inside(const Operand& c, const Operand& base, int64_t size) {
  int32_t d = static_cast<int32_t>(Wrap16(c.Disp)) - static_cast<int32_t>(Wrap16(base.Disp));
  return c.Bp == base.Bp && c.Seg == base.Seg && d >= 0 && d < size;
}

CellStat& StatOf(OpenLoop& l, const Operand& o) {
  for (CellStat& c : l.Stats)
    if (IsCell(o, c.Cell)) return c;
  bool part = false;
  for (const OpenLoop::Part& a : l.Aggregates) part = part || Inside(o, a.Base, a.Size);
  l.Stats.push_back(CellStat{o, 0, !part});
  return l.Stats.back();
}

// mov [cell],edi or mov edi,[cell], encoded as they are.
void CellMove(bool toCell, const Operand& c) {
  ItemCode guard;
  EmitByte(0x66);
  EmitSegPrefix(c);
  EmitByte(toCell ? 0x89 : 0x8B);
  EmitModRM(DI, c);
}

// A loop that took EDI: the loops around it cannot.
void Took() {
  for (OpenLoop& l : Loops) l.Inner = true;
}

OpenLoop Open(bool isWhile) {
  if (LoopCount == 0 && Pass == 1) Notes.clear();
  OpenLoop l;
  l.Index = LoopCount++;
  l.Where = TokenPlace();
  l.While = isWhile;
  l.Targets = JumpTargetsOpen();
  l.Saves = CurrentBlock() != 1;
  return l;
}

const Noted* NoteOf(const OpenLoop& l) {
  size_t i = static_cast<size_t>(l.Index);
  if (Pass != 2 || i >= Notes.size() || Notes[i].Where != l.Where || !Notes[i].Fits || ActiveLoop() ||
      !EmissionActive())
    return nullptr;
  return &Notes[i];
}

void Note(const OpenLoop& l, bool fits, const Operand& cell) {
  size_t i = static_cast<size_t>(l.Index);
  if (Notes.size() <= i) Notes.resize(i + 1);
  Noted n{l.Where, fits, cell.Bp, cell.Bp ? static_cast<int32_t>(cell.Disp)
                                          : static_cast<int32_t>(Wrap16(cell.Disp)) - static_cast<int32_t>(GlobalDataBase)};
  Notes[i] = n;
  if (fits) Took();
}

// The instruction has a form on a register that does to the low word or
// dword of EDI what it does to the cell.
bool OnRegister(std::initializer_list<uint8_t> opcode, uint8_t n) {
  const uint8_t* op = opcode.begin();
  if (opcode.size() == 2) return op[0] == 0x0F && (op[1] == 0xAF || op[1] == 0xB7 || op[1] == 0xBF);
  if (opcode.size() != 1) return false;
  switch (op[0]) {
    case 0x01: case 0x03: case 0x09: case 0x0B: case 0x11: case 0x13: case 0x19: case 0x1B:
    case 0x21: case 0x23: case 0x29: case 0x2B: case 0x31: case 0x33: case 0x39: case 0x3B:
    case 0x85: case 0x89: case 0x8B: case 0x69: case 0x6B:
    case 0x81: case 0x83: case 0xC1: case 0xD1: case 0xD3:
      return true;
    case 0xC7: return n == 0;
    case 0xF7: return n != 1;
    case 0xFF: return n == 0 || n == 1 || n == 6;
    default: return false;
  }
}

// The instruction only reads its memory operand (bytes of it, an x87
// load or arithmetic, its address).
bool ReadsOnly(std::initializer_list<uint8_t> opcode, uint8_t n) {
  const uint8_t* op = opcode.begin();
  if (opcode.size() == 2) return op[0] == 0x0F && (op[1] == 0xB6 || op[1] == 0xBE || op[1] == 0xA3);
  if (opcode.size() != 1) return false;
  switch (op[0]) {
    case 0x02: case 0x0A: case 0x12: case 0x1A: case 0x22: case 0x2A: case 0x32: case 0x3A:
    case 0x38: case 0x84: case 0x8A: case 0x8D: case 0xC4:
    case 0xD8: case 0xDA: case 0xDC: case 0xDE:
      return true;
    case 0x80: return n == 7;
    case 0xF6: return n == 0;
    case 0xD9: case 0xDB: case 0xDD: return n == 0;
    case 0xDF: return n == 0 || n == 5;
    default: return false;
  }
}

}  // namespace

void ResetRegAlloc() {
  LoopCount = 0;
  Loops.clear();
  PlainFlow = 0;
}

void RegForInit(int32_t address, uint8_t scope, TypeId counterType) {
  if (!OptimizeMore) return;
  OpenLoop l = Open(false);
  l.Cell = CounterOperand(address, scope);
  l.Wide = TypeSize(counterType) == 4;
  // The store of the initial value must reach the cell as an item, so that
  // it goes into EDI.
  if (NoteOf(l) && l.Wide && ItemCount >= 2 && At(1).Mode == AddrItem && IsCell(At(1).Op, l.Cell)) {
    ItemCode guard;
    if (At(0).Mode == MemItem && IsCell(At(0).Op, l.Cell)) ToReg(0, ValueRegs, 2);
    // Nor may it become an operation on the cell that a load of it began.
    NoteAluStart(false, Operand{}, 0, 0, 0, 0, 0, Operand{});
    l.Active = true;
    // The slot goes beneath the items pending, as if pushed before them.
    if (l.Saves) EmitBytes({0x66, 0x57});  // push edi
    PeepholeBarrier();
  }
  Loops.push_back(l);
}

void ForInit(int32_t address, uint8_t scope, TypeId counterType) {
  if (OptimizeMore) RegForInit(address, scope, counterType);
}

void WhileInit() {
  if (!OptimizeMore) return;
  OpenLoop l = Open(true);
  if (const Noted* n = NoteOf(l)) {
    l.Cell = n->Bp ? CounterOperand(n->Key, LocalScope) : CounterOperand(n->Key + static_cast<int32_t>(GlobalDataBase), GlobalScope);
    l.Active = true;
    ItemCode guard;
    FlushItems();
    if (l.Saves) EmitBytes({0x66, 0x57});  // push edi
    CellMove(false, l.Cell);
    PeepholeBarrier();
  }
  Loops.push_back(l);
}

void WhileDone() {
  if (!OptimizeMore || Loops.empty()) return;
  OpenLoop l = Loops.back();
  Loops.pop_back();
  if (l.Active) {
    CellMove(true, l.Cell);
    ItemCode guard;
    if (l.Saves) EmitBytes({0x66, 0x5F});  // pop edi
    PeepholeBarrier();
  }
  if (Pass == 1) {
    const CellStat* best = nullptr;
    for (const CellStat& c : l.Stats)
      if (c.Fits && c.Gain >= 1 && (!best || c.Gain > best->Gain)) best = &c;
    Note(l, best && l.Clean && !l.Inner, best ? best->Cell : Operand{});
  }
}

bool RegCounterActive() { return OptimizeMore && !Loops.empty() && Loops.back().Active && !Loops.back().While; }

void RegForTest(bool constant, int32_t value, bool downto) {
  (void)downto;
  if (constant) {
    EmitAluImm(7, DI, value);                                // cmp edi,final
  } else {
    EmitBytes({0x89, 0xE3, 0x66, 0x36, 0x3B, 0x3F});         // mov bx,sp; cmp edi,ss:[bx]
  }
}

void RegForStepNotEqual(bool constant, int32_t value, bool downto, int32_t s) {
  RegForTest(constant, value, downto);
  // lea edi,[edi+1] or [edi-1]: the step leaves the compare's flags alone.
  EmitBytes({0x66, 0x67, 0x8D, 0x7F, static_cast<uint8_t>(downto ? 0xFF : 0x01)});
  EmitJumpBack(0x5, s);  // jne
}

void RegNoteEdgeStep() {
  if (OptimizeMore && !Loops.empty() && !Loops.back().While) ++Loops.back().Gain;
}

void ForDone() {
  if (!OptimizeMore || Loops.empty()) return;
  OpenLoop l = Loops.back();
  Loops.pop_back();
  if (l.Active) {
    CellMove(true, l.Cell);
    ItemCode guard;
    if (l.Saves) EmitBytes({0x66, 0x5F});  // pop edi
    PeepholeBarrier();
  }
  if (Pass == 1) Note(l, l.Wide && l.Clean && !l.Inner && l.Gain >= 1, l.Cell);
}

void RegJumpOut(int target) {
  if (!OptimizeMore) return;
  for (OpenLoop& l : Loops) {
    if (target >= l.Targets) continue;
    // Out of the loop, where EDI cannot be popped: a routine's EXIT.
    if (l.Saves) Unfit(l);
    if (l.Active) CellMove(true, l.Cell);
  }
}

bool RegMemOp(bool wide, std::initializer_list<uint8_t> opcode, uint8_t regField, const Operand& o) {
  if (!OptimizeMore || Loops.empty()) return false;
  // Through a pointer or a VAR parameter a variable may be reached under
  // another name.
  if (o.Seg == ES) {
    Unfit();
    return false;
  }
  if (!IsDirect(o)) return false;
  bool onRegister = OnRegister(opcode, regField);
  bool readsOnly = !onRegister && ReadsOnly(opcode, regField);
  OpenLoop* active = nullptr;
  for (OpenLoop& l : Loops) {
    if (l.Active) {
      active = &l;
    } else if (l.While) {
      CellStat& c = StatOf(l, o);
      if (readsOnly) --c.Gain;
      else if (!onRegister) c.Fits = false;
    } else if (IsCell(o, l.Cell)) {
      if (readsOnly) --l.Gain;
      else if (!onRegister) l.Clean = false;  // a write that EDI would miss
    }
  }
  if (!active || !IsCell(o, active->Cell)) return false;
  if (!onRegister && !readsOnly) Unfit(*active);
  if (readsOnly) {
    // The cell gets EDI's value first; the instruction reads it there.
    CellMove(true, active->Cell);
    return false;
  }
  if (wide) EmitByte(0x66);
  EmitBytes(opcode);
  EmitModRMReg(DI, regField);
  return true;
}

bool RegIndexByCounter(const Operand& index, int64_t indexSize, uint16_t scale, const Operand& base) {
  if (!OptimizeMore || Loops.empty() || scale != 1 || indexSize != 4 || !IsDirect(index)) return false;
  bool joins = base.Bp ? base.Index == 0 : (base.Index == 0 || base.Index == IndexBX);
  if (!joins) return false;
  OpenLoop* active = nullptr;
  for (OpenLoop& l : Loops) {
    if (l.Active) active = &l;
    else if (l.While) ++StatOf(l, index).Gain;
    else if (IsCell(index, l.Cell)) ++l.Gain;
  }
  return active && IsCell(index, active->Cell);
}

void RegNoteAggregate(const Operand& base, int64_t size) {
  if (!OptimizeMore || Loops.empty() || !IsDirect(base)) return;
  for (OpenLoop& l : Loops) {
    if (!l.While) continue;
    if (l.Active && Inside(l.Cell, base, size)) Unfit(l);
    bool seen = false;
    for (const OpenLoop::Part& a : l.Aggregates) seen = seen || (IsCell(a.Base, base) && a.Size == size);
    if (!seen) l.Aggregates.push_back({base, size});
    for (CellStat& c : l.Stats)
      if (Inside(c.Cell, base, size)) c.Fits = false;
  }
}

bool RegScaledIndex(const Operand& index, int64_t indexSize, uint8_t r, uint16_t scale) {
  if (!OptimizeMore || Loops.empty() || scale == 1 || indexSize != 4 || !IsDirect(index)) return false;
  OpenLoop* active = nullptr;
  for (OpenLoop& l : Loops) {
    if (l.Active) active = &l;
    else if (l.While) ++StatOf(l, index).Gain;
    else if (IsCell(index, l.Cell)) ++l.Gain;
  }
  if (!active || !IsCell(index, active->Cell)) return false;
  ItemCode guard;
  uint8_t modrm = static_cast<uint8_t>(0x04 | r << 3);  // [sib]
  if (scale == 2) {
    EmitBytes({0x67, 0x8D, modrm, 0x3F});                // lea r16,[edi+edi]
  } else if (scale == 4 || scale == 8) {
    EmitBytes({0x67, 0x8D, modrm, static_cast<uint8_t>(scale == 4 ? 0xBD : 0xFD), 0, 0, 0, 0});  // lea r16,[edi*s]
  } else if (FitsInt8(static_cast<int16_t>(scale))) {
    EmitBytes({0x6B, static_cast<uint8_t>(0xC7 | r << 3), static_cast<uint8_t>(scale)});  // imul r16,di,s
  } else {
    EmitBytes({0x69, static_cast<uint8_t>(0xC7 | r << 3)});
    EmitWord(scale);
  }
  return true;
}

bool NeedsDiLowered(const Operand& base) { return (base.Index & IndexDI) != 0; }

void RegLowerDi(int i, int k) {
  ItemCode guard;
  uint8_t r = AllocReg((1 << BX) | (1 << SI), k);
  Operand& o = At(i).Op;
  EmitMemOp(false, {0x8D}, r, o);  // lea r16,[op]: the offset, BP and DI added in
  Operand to;
  to.Seg = o.Seg;
  to.Index = r == SI ? IndexSI : IndexBX;
  o = to;
}

void RegNoteForeignCode() {
  if (Loops.empty() || PlainFlow > 0) return;
  Unfit();
}

void RegNoteCall() {
  if (Loops.empty()) return;
  Unfit();
}

RegPlainFlow::RegPlainFlow() { ++PlainFlow; }
RegPlainFlow::~RegPlainFlow() { --PlainFlow; }
