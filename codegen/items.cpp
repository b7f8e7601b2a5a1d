// The optimising code generator: items instead of pushed slots.
//
// Items[0 .. ItemCount) are the topmost slots of the plain model's run-time
// stack, the last one on top; everything beneath them is on the machine
// stack. Materialising an item pushes exactly the slot the plain code would
// have pushed, so any operation can fall back to the plain code after
// FlushItems. Registers: values in EAX, EDX, ECX; array offsets in BX and SI;
// ES for a far pointer. EDI is never touched (it holds the file of a READ or
// WRITE). No item lives across a label, a call or a statement.
#include "codegen/items.h"

#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/ops.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/blocks.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

int ItemCodeDepth = 0;

namespace {

enum ItemMode : uint8_t { ConstItem, RegItem, MemItem, AddrItem, CondItem, FpuItem };

constexpr uint8_t IndexBX = 1, IndexSI = 2;
constexpr uint16_t RegMaskES = 0x100;
constexpr uint16_t ValueRegs = (1 << AX) | (1 << DX) | (1 << CX);
constexpr uint16_t GeneralRegs = ValueRegs | (1 << BX) | (1 << SI);

// A memory operand in 16-bit addressing.
struct Operand {
  uint8_t Seg = DS;
  bool Bp = false;
  uint8_t Index = 0;      // IndexBX | IndexSI
  int32_t Disp = 0;
  bool Absolute = false;  // a data offset: it differs between the passes, so always 16 bits
};

struct Item {
  ItemMode Mode = ConstItem;
  uint8_t Type = 0;     // MemItem: the type of the value in memory
  uint8_t Reg = 0;      // RegItem
  uint8_t Cc = 0;       // CondItem: condition code that means TRUE
  bool Rounded = true;  // FpuItem: st(0) already holds a single-precision value
  int32_t Value = 0;    // ConstItem
  Operand Op;           // MemItem, AddrItem
};

constexpr int MaxItems = 256;
Item Items[MaxItems];
int ItemCount = 0;

// Operands are named by their depth from the top, which pushing the items
// beneath them does not change.
Item& At(int depth) { return Items[ItemCount - 1 - depth]; }

// EDX after PopToEDX: a constant not yet loaded, or a register in use.
enum EdxState : uint8_t { EdxFree, EdxConst, EdxHeld };
EdxState Edx = EdxFree;
int32_t EdxValue = 0;

// Data cells of -O code, placed at the start of every pass.
int32_t TempCell = 0, TempCell2 = 0, CwTruncate = 0, CwNearest = 0;
std::unordered_map<uint32_t, int32_t> RealConsts;

// The constant final value of the FOR loop being started, noted by LoopStart.
bool LoopConstValid = false;
int32_t LoopConstValue = 0;
struct ForInfo {
  bool Const;
  int32_t Value;
};
std::vector<ForInfo> ForStack;

// The skip that the last condition test emitted (two bytes at SkipPos), so
// that UNTIL can turn it into the backward jump itself.
int32_t SkipPos = -1;
int SkipCc = -1;

// The end of the last resolved jump when it was a jump to the next
// instruction: a routine's prologue takes its place.
int32_t JumpToNextEnd = -1;

// Placeholders that are a conditional near jump (0F 8x and a displacement
// word) rather than three bytes for a JMP: the condition test folded in.
std::unordered_set<int32_t> ConditionalJumps;

// The last load of a memory value into a register, and the last operation
// that computed "variable op operand" into a register right after such a
// load: a store back into the same variable becomes one instruction on
// memory instead.
int32_t LastLoadStart = -1, LastLoadEnd = -1;
struct MemAlu {
  int32_t Start = -1, End = -1;
  Operand Var;
  uint8_t N = 0, Reg = 0;       // ALU group /n; the register with the result
  int RhsKind = 0;              // 0 immediate, 1 register, 2 memory
  int32_t Imm = 0;
  uint8_t RhsReg = 0;
  Operand Rhs;
} LastAlu;

// CASE: the pending label test and the jumps to the branch being tested.
int PendingCaseCc = -1;
int32_t RangeSkip = -1;
std::vector<int32_t> CaseMatchJumps;

struct ItemCode {
  ItemCode() { ++ItemCodeDepth; }
  ~ItemCode() { --ItemCodeDepth; }
};

// ---- peephole ---------------------------------------------------------

enum PushKind : uint8_t { PushReg32, PushImm32, PushMem32 };
struct TrackedPush {
  int32_t Start, End;
  PushKind Kind;
  uint8_t Reg;
  int32_t Value;
  Operand Op;
};
TrackedPush Pushes[8];
int PushCount = 0;
bool InPeephole = false;

uint16_t OperandRegs(const Operand& o) {
  uint16_t m = 0;
  if (o.Bp) m |= 1 << BP;
  if (o.Index & IndexBX) m |= 1 << BX;
  if (o.Index & IndexSI) m |= 1 << SI;
  return m;
}

void Track(int32_t start, PushKind kind, uint8_t reg, int32_t value, const Operand* op) {
  if (!EmissionActive()) return;
  if (PushCount > 0 && Pushes[PushCount - 1].End != start) PushCount = 0;
  if (PushCount == 8) {
    std::memmove(Pushes, Pushes + 1, sizeof(TrackedPush) * 7);
    --PushCount;
  }
  TrackedPush& p = Pushes[PushCount++];
  p.Start = start;
  p.End = CodeSize;
  p.Kind = kind;
  p.Reg = reg;
  p.Value = value;
  if (op) p.Op = *op;
}

void EmitModRM(uint8_t regField, const Operand& o);
void EmitMemOp(bool wide, std::initializer_list<uint8_t> opcode, uint8_t regField, const Operand& o);

// pop r right after a tracked push: a move instead, unless r feeds a push
// that stays.
bool ReplacePop(uint8_t r) {
  if (InPeephole || PushCount == 0 || !EmissionActive()) return false;
  TrackedPush p = Pushes[PushCount - 1];
  if (p.End != CodeSize) {
    PushCount = 0;
    return false;
  }
  for (int i = 0; i < PushCount - 1; ++i) {
    const TrackedPush& q = Pushes[i];
    if ((q.Kind == PushReg32 && q.Reg == r) || (q.Kind == PushMem32 && (OperandRegs(q.Op) >> r & 1)))
      return false;
  }
  --PushCount;
  CodeSize = p.Start;
  InPeephole = true;
  if (p.Kind == PushReg32) {
    if (r != p.Reg) EmitBytes({0x66, 0x89, static_cast<uint8_t>(0xC0 + 8 * p.Reg + r)});
  } else if (p.Kind == PushImm32) {
    EmitBytes({0x66, static_cast<uint8_t>(0xB8 + r)});
    EmitDword(static_cast<uint32_t>(p.Value));
  } else {
    EmitMemOp(true, {0x8B}, r, p.Op);
  }
  InPeephole = false;
  // What was emitted is no push; anything tracked beneath ends before it.
  if (PushCount > 0 && Pushes[PushCount - 1].End != p.Start) PushCount = 0;
  return true;
}

}  // namespace

void PeepholeBarrier() { PushCount = 0; }

int PeepholePops(const uint8_t* s, int n) {
  int done = 0;
  while (n - done >= 2 && s[done] == 0x66 && (s[done + 1] & 0xF8) == 0x58 && s[done + 1] != 0x5C &&
         ReplacePop(static_cast<uint8_t>(s[done + 1] - 0x58)))
    done += 2;
  return done;
}

void PeepholeNotePush(uint8_t reg) {
  if (!InPeephole) Track(CodeSize - 2, PushReg32, reg, 0, nullptr);
}

namespace {

// ---- encoders ---------------------------------------------------------

bool FitsInt8(int32_t v) { return v >= -128 && v <= 127; }

void EmitModRM(uint8_t regField, const Operand& o) {
  uint8_t reg = static_cast<uint8_t>(regField << 3);
  if (!o.Bp && !o.Index) {
    EmitByte(static_cast<uint8_t>(0x06 | reg));
    EmitWord(static_cast<uint16_t>(o.Disp));
    return;
  }
  uint8_t rm;
  if (o.Bp) rm = (o.Index & IndexSI) ? 2 : 6;
  else if (o.Index == (IndexBX | IndexSI)) rm = 0;
  else if (o.Index == IndexSI) rm = 4;
  else rm = 7;
  int16_t d = static_cast<int16_t>(o.Disp);
  if (o.Absolute) {
    EmitByte(static_cast<uint8_t>(0x80 | reg | rm));
    EmitWord(static_cast<uint16_t>(d));
  } else if (d == 0 && rm != 6) {
    EmitByte(static_cast<uint8_t>(reg | rm));
  } else if (FitsInt8(d)) {
    EmitByte(static_cast<uint8_t>(0x40 | reg | rm));
    EmitByte(static_cast<uint8_t>(d));
  } else {
    EmitByte(static_cast<uint8_t>(0x80 | reg | rm));
    EmitWord(static_cast<uint16_t>(d));
  }
}

void EmitSegPrefix(const Operand& o) {
  uint8_t def = o.Bp ? SS : DS;
  if (o.Seg == def) return;
  static const uint8_t prefix[] = {0x26, 0x2E, 0x36, 0x3E};
  EmitByte(prefix[o.Seg]);
}

void EmitMemOp(bool wide, std::initializer_list<uint8_t> opcode, uint8_t regField, const Operand& o) {
  if (wide) EmitByte(0x66);
  EmitSegPrefix(o);
  EmitBytes(opcode);
  EmitModRM(regField, o);
}

Operand DataCell(int32_t address) {
  Operand o;
  o.Disp = address;
  o.Absolute = true;
  return o;
}

void EmitPush32(uint8_t r) {
  int32_t start = CodeSize;
  EmitBytes({0x66, static_cast<uint8_t>(0x50 + r)});
  Track(start, PushReg32, r, 0, nullptr);
}

void EmitPop32(uint8_t r) {
  if (ReplacePop(r)) return;
  EmitBytes({0x66, static_cast<uint8_t>(0x58 + r)});
}

void EmitPushImm32(int32_t v) {
  int32_t start = CodeSize;
  if (FitsInt8(v)) {
    EmitBytes({0x66, 0x6A, static_cast<uint8_t>(v)});
  } else {
    EmitBytes({0x66, 0x68});
    EmitDword(static_cast<uint32_t>(v));
  }
  Track(start, PushImm32, 0, v, nullptr);
}

void EmitMovReg32Imm(uint8_t r, int32_t v) {
  EmitBytes({0x66, static_cast<uint8_t>(0xB8 + r)});
  EmitDword(static_cast<uint32_t>(v));
}

void EmitMovReg32Reg(uint8_t d, uint8_t s) {
  if (d != s) EmitBytes({0x66, 0x89, static_cast<uint8_t>(0xC0 + 8 * s + d)});
}

// op r32, imm with the short form where it fits: /n of the 81/83 group.
void EmitAluImm(uint8_t n, uint8_t r, int32_t v) {
  if (FitsInt8(v)) {
    EmitBytes({0x66, 0x83, static_cast<uint8_t>(0xC0 + 8 * n + r), static_cast<uint8_t>(v)});
  } else {
    EmitBytes({0x66, 0x81, static_cast<uint8_t>(0xC0 + 8 * n + r)});
    EmitDword(static_cast<uint32_t>(v));
  }
}

// A backward jump (E9 or, where it fits, EB) or a backward conditional jump.
void EmitJumpBack(int cc, int32_t target) {
  int32_t shortDisp = target - (CodeSize + 2);
  if (shortDisp >= -128) {
    EmitByte(static_cast<uint8_t>(cc < 0 ? 0xEB : 0x70 + cc));
    EmitByte(static_cast<uint8_t>(shortDisp));
  } else if (cc < 0) {
    EmitBranch(0xE9, target);
  } else {
    EmitBytes({0x0F, static_cast<uint8_t>(0x80 + cc)});
    EmitWord(static_cast<uint16_t>(target - (CodeSize + 2)));
  }
}

// ---- registers --------------------------------------------------------

uint16_t ItemRegs(const Item& it) {
  switch (it.Mode) {
    case RegItem: return static_cast<uint16_t>(1 << it.Reg);
    case MemItem: case AddrItem: {
      uint16_t m = OperandRegs(it.Op) & ~(1 << BP);
      if (it.Op.Seg == ES) m |= RegMaskES;
      return m;
    }
    default: return 0;
  }
}

uint16_t UsedRegs() {
  uint16_t m = Edx == EdxHeld ? (1 << DX) : 0;
  for (int i = 0; i < ItemCount; ++i) m |= ItemRegs(Items[i]);
  return m;
}

int FreeCount(uint16_t used) { return std::popcount(static_cast<unsigned>(GeneralRegs & ~used)); }

// The depth of the item in st(0), or -1.
int FpuDepth() {
  for (int d = 0; d < ItemCount; ++d)
    if (At(d).Mode == FpuItem) return d;
  return -1;
}

void Materialise(const Item& it);

// Materialises the items beneath the top k.
void FlushBelow(int k) {
  int n = ItemCount - k;
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) {
    Item it = Items[i];
    // While it is pushed, the items above it still own their registers.
    Materialise(it);
    Items[i].Mode = ConstItem;
  }
  std::memmove(Items, Items + n, sizeof(Item) * static_cast<size_t>(k));
  ItemCount = k;
}

// A register of `allowed` that no item holds; items beneath the top k are
// pushed to find one, keeping one general register spare for materialising.
void LoadMem(uint8_t r, uint8_t type, const Operand& o);

// An index register that an item beneath the top k holds for a 4-byte value
// in memory is freed by loading that value into a free value register.
bool LoadIndexedBelow(uint16_t wanted, int k) {
  for (int d = k; d < ItemCount; ++d) {
    Item& it = At(d);
    if (it.Mode != MemItem || TypeSize(it.Type) != 4 || !(ItemRegs(it) & wanted)) continue;
    uint16_t free = ValueRegs & ~UsedRegs();
    if (std::popcount(static_cast<unsigned>(free)) < 2) return false;
    uint8_t r = free & (1 << AX) ? AX : free & (1 << DX) ? DX : CX;
    LoadMem(r, it.Type, it.Op);
    At(d) = Item{};
    At(d).Mode = RegItem;
    At(d).Reg = r;
    return true;
  }
  return false;
}

uint8_t AllocReg(uint16_t allowed, int k, uint16_t alsoFree = 0) {
  static const uint8_t order[] = {AX, DX, CX, BX, SI};
  for (int round = 0; round < 3; ++round) {
    uint16_t used = UsedRegs() & ~alsoFree;
    if (round == 2 || FreeCount(used) >= 2 || (alsoFree & allowed)) {
      for (uint8_t r : order)
        if ((allowed >> r & 1) && !(used >> r & 1)) return r;
    }
    if (round == 0 && LoadIndexedBelow(allowed & ((1 << BX) | (1 << SI)), k)) continue;
    if (round < 2) FlushBelow(k);
  }
  CompileError("Internal fault: no register left");
}

// ES for item i: items beneath the top k that hold it are pushed.
void NeedES(int i, int k) {
  for (int j = 0; j < ItemCount; ++j)
    if (j != ItemCount - 1 - i && (ItemRegs(Items[j]) & RegMaskES)) {
      if (j < ItemCount - k) FlushBelow(k);
      else CompileError("Internal fault: ES in use");
      return;
    }
}

// ---- loading ----------------------------------------------------------

bool LoadsZeroExtended(uint8_t type) { return LoadsWithoutSign(type); }

// Loads a value of the type from memory into r32, widened as DerefPtr does.
void LoadMem(uint8_t r, uint8_t type, const Operand& o) {
  int64_t size = TypeSize(type);
  if (size == 4) EmitMemOp(true, {0x8B}, r, o);
  else if (size == 2) EmitMemOp(true, {0x0F, 0xBF}, r, o);
  else if (LoadsZeroExtended(type)) EmitMemOp(true, {0x0F, 0xB6}, r, o);
  else EmitMemOp(true, {0x0F, 0xBE}, r, o);
}

void ToReg(int i, uint16_t allowed, int k);

// Item i's value in st(0). Only one item is ever there.
void FpuLoad(int i, int k) {
  Item& it = At(i);
  switch (it.Mode) {
    case FpuItem:
      if (!it.Rounded) {
        EmitMemOp(false, {0xD9}, 3, DataCell(TempCell));  // fstp dword [temp]
        EmitMemOp(false, {0xD9}, 0, DataCell(TempCell));  // fld dword [temp]
        it.Rounded = true;
      }
      return;
    case MemItem:
      EmitMemOp(false, {0xD9}, 0, it.Op);
      break;
    case ConstItem:
      if (it.Value == 0) {
        EmitBytes({0xD9, 0xEE});  // fldz
      } else if (it.Value == 0x3F800000) {
        EmitBytes({0xD9, 0xE8});  // fld1
      } else {
        auto [pos, fresh] = RealConsts.try_emplace(static_cast<uint32_t>(it.Value), 0);
        if (fresh) {
          char bytes[4];
          std::memcpy(bytes, &it.Value, 4);
          pos->second = PlaceData(bytes, 4);
        }
        EmitMemOp(false, {0xD9}, 0, DataCell(pos->second));
      }
      break;
    default:
      ToReg(i, ValueRegs, k);
      EmitMemOp(true, {0x89}, At(i).Reg, DataCell(TempCell));
      EmitMemOp(false, {0xD9}, 0, DataCell(TempCell));
      break;
  }
  At(i) = Item{};
  At(i).Mode = FpuItem;
}

// A real operand for an x87 instruction with a memory form: the item is
// left as a memory operand (a constant goes to the data segment).
Operand RealOperand(int i, int k) {
  Item& it = At(i);
  if (it.Mode == MemItem) return it.Op;
  if (it.Mode == ConstItem) {
    auto [pos, fresh] = RealConsts.try_emplace(static_cast<uint32_t>(it.Value), 0);
    if (fresh) {
      char bytes[4];
      std::memcpy(bytes, &it.Value, 4);
      pos->second = PlaceData(bytes, 4);
    }
    return DataCell(pos->second);
  }
  ToReg(i, ValueRegs, k);
  EmitMemOp(true, {0x89}, At(i).Reg, DataCell(TempCell2));
  return DataCell(TempCell2);
}

// Item i (a value) into a register of `allowed`.
void ToReg(int i, uint16_t allowed, int k) {
  Item& it = At(i);
  if (it.Mode == RegItem) {
    if (allowed >> it.Reg & 1) return;
    uint8_t r = AllocReg(allowed, k);
    EmitMovReg32Reg(r, At(i).Reg);
    At(i).Reg = r;
    return;
  }
  uint8_t r = AllocReg(allowed, k, it.Mode == MemItem ? (ItemRegs(it) & GeneralRegs) : 0);
  Item& cur = At(i);
  switch (cur.Mode) {
    case ConstItem: EmitMovReg32Imm(r, cur.Value); break;
    case MemItem:
      LastLoadStart = CodeSize;
      LoadMem(r, cur.Type, cur.Op);
      LastLoadEnd = CodeSize;
      break;
    case AddrItem:
      // The far pointer: segment in the high word, offset in the low word.
      EmitBytes({0x8C, static_cast<uint8_t>(0xC0 + 8 * cur.Op.Seg + r)});  // mov r16,seg
      EmitBytes({0x66, 0xC1, static_cast<uint8_t>(0xE0 + r), 16});          // shl r32,16
      EmitMemOp(false, {0x8D}, r, cur.Op);                                   // lea r16,[op]
      break;
    case CondItem:
      EmitBytes({0x0F, static_cast<uint8_t>(0x90 + cur.Cc), static_cast<uint8_t>(0xC0 + r)});  // setcc r8
      EmitBytes({0x66, 0x0F, 0xB6, static_cast<uint8_t>(0xC0 + 9 * r)});                      // movzx r32,r8
      EmitBytes({0x66, 0xF7, static_cast<uint8_t>(0xD8 + r)});                                // neg r32
      break;
    case FpuItem:
      EmitMemOp(false, {0xD9}, 3, DataCell(TempCell));
      EmitMemOp(true, {0x8B}, r, DataCell(TempCell));
      break;
    default: break;
  }
  At(i) = Item{};
  At(i).Mode = RegItem;
  At(i).Reg = r;
}

// Pushes one item as the plain code's slot.
void Materialise(const Item& it) {
  switch (it.Mode) {
    case ConstItem: EmitPushImm32(it.Value); return;
    case RegItem: EmitPush32(it.Reg); return;
    case MemItem: {
      if (TypeSize(it.Type) == 4) {
        int32_t start = CodeSize;
        EmitMemOp(true, {0xFF}, 6, it.Op);  // push dword [op]
        Track(start, PushMem32, 0, 0, &it.Op);
        return;
      }
      uint16_t own = ItemRegs(it) & GeneralRegs;
      uint16_t free = GeneralRegs & ~UsedRegs();
      uint16_t pick = own ? own : free;
      if (!pick) CompileError("Internal fault: no register left");
      uint8_t r = static_cast<uint8_t>(std::countr_zero(pick));
      LoadMem(r, it.Type, it.Op);
      EmitPush32(r);
      return;
    }
    case AddrItem: {
      EmitPushSeg(it.Op.Seg);
      if (!it.Op.Bp && !it.Op.Index) {
        EmitByte(0x68);
        EmitWord(static_cast<uint16_t>(it.Op.Disp));
        return;
      }
      uint16_t own = ItemRegs(it) & GeneralRegs;
      if (!it.Op.Bp && static_cast<int16_t>(it.Op.Disp) == 0 && std::popcount(own) == 1 && !it.Op.Absolute) {
        EmitPushReg(static_cast<uint8_t>(std::countr_zero(own)));
        return;
      }
      uint16_t pick = own ? own : (GeneralRegs & ~UsedRegs());
      if (pick) {
        uint8_t r = static_cast<uint8_t>(std::countr_zero(pick));
        EmitMemOp(false, {0x8D}, r, it.Op);
        EmitPushReg(r);
      } else {
        // [bp+disp] with every register taken: BP itself, moved and back
        // (LEA leaves the flags alone).
        Operand there = it.Op, back;
        back.Bp = true;
        back.Disp = -static_cast<int16_t>(it.Op.Disp);
        there.Seg = back.Seg = SS;
        EmitMemOp(false, {0x8D}, BP, there);
        EmitPushReg(BP);
        EmitMemOp(false, {0x8D}, BP, back);
      }
      return;
    }
    case CondItem: {
      uint16_t free = ((1 << AX) | (1 << CX) | (1 << DX) | (1 << BX)) & ~UsedRegs();
      if (!free) CompileError("Internal fault: no register left");
      uint8_t r = static_cast<uint8_t>(std::countr_zero(free));
      EmitBytes({0x0F, static_cast<uint8_t>(0x90 + it.Cc), static_cast<uint8_t>(0xC0 + r)});
      EmitBytes({0x66, 0x0F, 0xB6, static_cast<uint8_t>(0xC0 + 9 * r)});
      EmitBytes({0x66, 0xF7, static_cast<uint8_t>(0xD8 + r)});
      EmitPush32(r);
      return;
    }
    case FpuItem: {
      EmitMemOp(false, {0xD9}, 3, DataCell(TempCell));
      Operand t = DataCell(TempCell);
      int32_t start = CodeSize;
      EmitMemOp(true, {0xFF}, 6, t);
      Track(start, PushMem32, 0, 0, &t);
      return;
    }
  }
}

// At least k items on the item stack: slots of the machine stack are popped
// into value registers beneath the items that are there; the slot that
// comes to depth addrDepth, an address, goes straight to ES and an index
// register when they are free.
void EnsureItems(int k, int addrDepth = -1) {
  if (ItemCount >= k) return;
  if (FreeCount(UsedRegs()) < k - ItemCount + 1 || (UsedRegs() & ValueRegs) == ValueRegs) FlushItems();
  while (ItemCount < k) {
    Item it;
    uint16_t used = UsedRegs();
    uint16_t index = ((1 << SI) | (1 << BX)) & ~used;
    if (ItemCount == addrDepth && index && !(used & RegMaskES)) {
      uint8_t r = index & (1 << SI) ? SI : BX;
      EmitPopReg(r);
      EmitPopSeg(ES);
      it.Mode = AddrItem;
      it.Op.Seg = ES;
      it.Op.Index = r == SI ? IndexSI : IndexBX;
    } else {
      uint16_t free = ValueRegs & ~used;
      if (!free) CompileError("Internal fault: no register left");
      uint8_t r = free & (1 << AX) ? AX : free & (1 << DX) ? DX : CX;
      EmitPop32(r);
      it.Mode = RegItem;
      it.Reg = r;
    }
    std::memmove(Items + 1, Items, sizeof(Item) * static_cast<size_t>(ItemCount));
    Items[0] = it;
    ++ItemCount;
  }
}

Item& Top(int depth = 0) { return At(depth); }

// A condition lives in the flags, which the code for the next item would
// change: it becomes -1/0 in a register first.
void SettleCondition() {
  if (ItemCount > 0 && Top().Mode == CondItem) ToReg(0, ValueRegs, 1);
}

void PushItem(const Item& it) {
  SettleCondition();
  if (ItemCount == MaxItems) FlushItems();
  Items[ItemCount++] = it;
}

void Drop(int n) { ItemCount -= n; }

// Item i holds a far pointer value; afterwards it is the address it points to.
void MakeAddr(int i, int k) {
  Item& it = At(i);
  if (it.Mode == AddrItem) return;
  if (it.Mode == MemItem && TypeSize(it.Type) == 4) {
    NeedES(i, k);
    uint16_t own = ItemRegs(At(i)) & GeneralRegs;
    uint8_t r = AllocReg((1 << SI) | (1 << BX), k, own);
    EmitMemOp(false, {0xC4}, r, At(i).Op);  // les r16,[op]
    At(i) = Item{};
    At(i).Mode = AddrItem;
    At(i).Op.Seg = ES;
    At(i).Op.Index = r == SI ? IndexSI : IndexBX;
    return;
  }
  ToReg(i, ValueRegs, k);
  NeedES(i, k);
  uint8_t v = At(i).Reg;
  uint8_t r = AllocReg((1 << SI) | (1 << BX), k);
  EmitMovRegReg(r, v);                                            // mov r16,v16: the offset
  EmitBytes({0x66, 0xC1, static_cast<uint8_t>(0xE8 + v), 16});    // shr v32,16
  EmitBytes({0x8E, static_cast<uint8_t>(0xC0 + v)});              // mov es,v16
  At(i) = Item{};
  At(i).Mode = AddrItem;
  At(i).Op.Seg = ES;
  At(i).Op.Index = r == SI ? IndexSI : IndexBX;
}

uint16_t Wrap16(int32_t v) { return static_cast<uint16_t>(v); }

void AddDisp(Operand& o, int32_t d) {
  o.Disp = o.Absolute ? Wrap16(o.Disp + d) : static_cast<int16_t>(Wrap16(o.Disp + d));
}

bool IsReal(uint8_t type) { return TypeTable[type].Kind == RealKind; }

bool IsMem4(const Item& it) { return it.Mode == MemItem && TypeSize(it.Type) == 4; }

uint8_t SignedCc(uint8_t op) {
  switch (op) {
    case TokLess: return 0xC;
    case TokLessEq: return 0xE;
    case TokNotEq: return 0x5;
    case TokEq: return 0x4;
    case TokGreater: return 0xF;
    default: return 0xD;
  }
}

uint8_t UnsignedCc(uint8_t op) {
  switch (op) {
    case TokLess: return 0x2;
    case TokLessEq: return 0x6;
    case TokNotEq: return 0x5;
    case TokEq: return 0x4;
    case TokGreater: return 0x7;
    default: return 0x3;
  }
}

// The condition with its operands exchanged.
uint8_t SwapCc(uint8_t cc) {
  switch (cc) {
    case 0xC: return 0xF;
    case 0xF: return 0xC;
    case 0xE: return 0xD;
    case 0xD: return 0xE;
    case 0x2: return 0x7;
    case 0x7: return 0x2;
    case 0x6: return 0x3;
    case 0x3: return 0x6;
    default: return cc;
  }
}

bool CcHolds(uint8_t cc, int32_t a, int32_t b) {
  switch (cc) {
    case 0xC: return a < b;
    case 0xE: return a <= b;
    case 0x5: return a != b;
    case 0x4: return a == b;
    case 0xF: return a > b;
    default: return a >= b;
  }
}

Operand CounterOperand(int32_t address, uint8_t scope) {
  Operand o;
  o.Disp = address;
  if (scope == GlobalScope) {
    o.Absolute = true;
  } else {
    o.Seg = SS;
    o.Bp = true;
    o.Disp = static_cast<int16_t>(address);
  }
  return o;
}

// Moves whatever holds register r elsewhere (or pushes items beneath the
// top k) so that r is free for a fixed use; item `keep` may stay there.
void FreeReg(uint8_t r, int k, int keep = -1) {
  for (int d = k; d < ItemCount; ++d)
    if (ItemRegs(At(d)) >> r & 1) {
      FlushBelow(k);
      break;
    }
  for (int d = 0; d < ItemCount; ++d) {
    if (d == keep || !(ItemRegs(At(d)) >> r & 1)) continue;
    if (At(d).Mode == RegItem) {
      uint8_t to = AllocReg(ValueRegs & ~(1 << r), k);
      EmitMovReg32Reg(to, r);
      At(d).Reg = to;
    } else {
      ToReg(d, ValueRegs & ~(1 << r), k);
    }
  }
  if (r == DX && Edx == EdxHeld) CompileError("Internal fault: EDX in use");
}

}  // namespace

// ---- the interface ----------------------------------------------------

bool ItemsPending() { return ItemCount > 0 || Edx == EdxConst; }

void FlushItems() {
  if (!OptimizeCode) return;
  ItemCode guard;
  FlushBelow(0);
  if (Edx == EdxConst) {
    EmitMovReg32Imm(DX, EdxValue);
    Edx = EdxHeld;
  }
}

void ResetItems() {
  ItemCount = 0;
  Edx = EdxFree;
  PushCount = 0;
  RealConsts.clear();
  ConditionalJumps.clear();
  LastLoadEnd = -1;
  LastAlu = MemAlu{};
  SkipPos = -1;
  JumpToNextEnd = -1;
  ForStack.clear();
  LoopConstValid = false;
  PendingCaseCc = -1;
  RangeSkip = -1;
  CaseMatchJumps.clear();
  static const char cells[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0x0F, 0x7F, 0x03};
  TempCell = PlaceData(cells, 12);
  TempCell2 = TempCell + 4;
  CwTruncate = TempCell + 8;
  CwNearest = TempCell + 10;
}

void OptPushConst(int32_t value) {
  ItemCode guard;
  Item it;
  it.Mode = ConstItem;
  it.Value = value;
  PushItem(it);
}

void OptPushVarPtr(int32_t address, uint8_t scope, uint8_t levelDiff) {
  ItemCode guard;
  SettleCondition();
  Item it;
  it.Mode = AddrItem;
  if (scope == GlobalScope) {
    it.Op.Disp = Wrap16(address);
    it.Op.Absolute = true;
  } else if (scope == LocalScope) {
    it.Op.Seg = SS;
    it.Op.Disp = static_cast<int16_t>(address);
    if (levelDiff == 0) {
      it.Op.Bp = true;
    } else {
      FreeReg(SI, 0);
      EmitBytes({0x8B, 0x76, 0x08});
      for (int i = 1; i < levelDiff; ++i) EmitBytes({0x36, 0x8B, 0x74, 0x08});
      it.Op.Index = IndexSI;
    }
  } else {
    return;
  }
  PushItem(it);
}

void OptDerefPtr(uint8_t type) {
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  ItemCode guard;
  EnsureItems(1, 0);
  MakeAddr(0, 1);
  Top().Mode = MemItem;
  Top().Type = type;
}

void OptIndexArray(uint8_t arrayType) {
  ItemCode guard;
  SettleCondition();
  const TypeEntry& a = TypeTable[arrayType];
  int64_t s = TypeSize(a.BaseType);
  int32_t low = LowBound(a.IndexType);
  uint16_t scale = static_cast<uint16_t>(s);
  EnsureItems(2, 1);
  if (Top(1).Mode != AddrItem && (ItemRegs(Top()) & (RegMaskES | GeneralRegs)) && Top().Mode != RegItem)
    ToReg(0, ValueRegs, 2);
  MakeAddr(1, 2);
  Item& idx = Top();
  if (idx.Mode == ConstItem) {
    AddDisp(Top(1).Op, static_cast<int16_t>(Wrap16(static_cast<uint16_t>(Wrap16(idx.Value) - Wrap16(low)) * scale)));
    Drop(1);
    return;
  }
  // The index register the address can take.
  const Operand& base = Top(1).Op;
  uint16_t allowed;
  if (base.Bp) allowed = base.Index ? GeneralRegs : (1 << SI);
  else if (base.Index == IndexSI) allowed = 1 << BX;
  else if (base.Index == IndexBX) allowed = 1 << SI;
  else if (base.Index) allowed = GeneralRegs;
  else allowed = (1 << BX) | (1 << SI);
  if (idx.Mode == CondItem || idx.Mode == FpuItem || idx.Mode == AddrItem) ToReg(0, ValueRegs, 2);
  Item& ix = Top();
  uint16_t own = ItemRegs(ix) & GeneralRegs;
  uint8_t r = AllocReg(allowed, 2, own);
  Item& iy = Top();
  if (iy.Mode == RegItem) {
    EmitMovRegReg(r, iy.Reg);
  } else if (iy.Mode == MemItem) {
    int64_t isz = TypeSize(iy.Type);
    if (isz >= 2) EmitMemOp(false, {0x8B}, r, iy.Op);
    else if (LoadsZeroExtended(iy.Type)) EmitMemOp(false, {0x0F, 0xB6}, r, iy.Op);
    else EmitMemOp(false, {0x0F, 0xBE}, r, iy.Op);
  } else {  // a constant cannot reach here
    EmitMovRegImm(r, false, iy.Value);
  }
  Drop(1);
  int k = -1;
  for (int i = 0; i <= 30; ++i)
    if ((int64_t{1} << i) == s) k = i;
  if (k == 1) {
    EmitAddRegReg(r, r);
  } else if (k >= 2) {
    EmitBytes({0xC1, static_cast<uint8_t>(0xE0 + r), static_cast<uint8_t>(k)});
  } else if (k < 0) {
    int16_t m = static_cast<int16_t>(scale);
    if (FitsInt8(m)) EmitBytes({0x6B, static_cast<uint8_t>(0xC0 + 9 * r), static_cast<uint8_t>(m)});
    else {
      EmitBytes({0x69, static_cast<uint8_t>(0xC0 + 9 * r)});
      EmitWord(scale);
    }
  }
  Operand& o = Top().Op;
  AddDisp(o, -static_cast<int16_t>(Wrap16(static_cast<uint16_t>(Wrap16(low) * scale))));
  uint8_t bit = r == BX ? IndexBX : r == SI ? IndexSI : 0;
  if (bit && !(o.Index & bit) && !(o.Bp && bit == IndexBX)) {
    o.Index |= bit;
  } else {
    // Both index registers taken: fold the new offset into one of them.
    uint8_t into = (o.Index & IndexSI) ? SI : BX;
    EmitAddRegReg(into, r);
  }
}

void OptSelectField(uint8_t recordType, int fieldIndex) {
  ItemCode guard;
  EnsureItems(1, 0);
  MakeAddr(0, 1);
  AddDisp(Top().Op, static_cast<int32_t>(TypeTable[recordType].Fields[fieldIndex]->Offset));
}

void OptStore(uint8_t type) {
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  ItemCode guard;
  EnsureItems(2, 1);
  int v = 0, d = 1;
  if (At(d).Mode != AddrItem) SettleCondition();
  if (At(d).Mode != AddrItem && (ItemRegs(At(v)) & (RegMaskES | GeneralRegs)) && At(v).Mode != RegItem)
    ToReg(v, ValueRegs, 2);
  MakeAddr(d, 2);
  Item& val = At(v);
  const Operand dest = At(d).Op;
  bool wide = size == 4;
  const Operand& w = LastAlu.Var;
  if (size == 4 && val.Mode == RegItem && val.Reg == LastAlu.Reg && LastAlu.Start >= 0 &&
      LastAlu.End == CodeSize && EmissionActive() && dest.Seg == w.Seg && dest.Bp == w.Bp && !dest.Index &&
      dest.Disp == w.Disp && dest.Absolute == w.Absolute) {
    // v := v op x: the operation on the variable itself.
    CodeSize = LastAlu.Start;
    LastAlu.Start = -1;
    uint8_t n = LastAlu.N;
    if (LastAlu.RhsKind == 0 && LastAlu.Imm == 1 && (n == 0 || n == 5)) {
      EmitMemOp(true, {0xFF}, n == 0 ? 0 : 1, dest);  // inc, dec dword
    } else if (LastAlu.RhsKind == 0) {
      EmitMemOp(true, {static_cast<uint8_t>(FitsInt8(LastAlu.Imm) ? 0x83 : 0x81)}, n, dest);
      if (FitsInt8(LastAlu.Imm)) EmitByte(static_cast<uint8_t>(LastAlu.Imm));
      else EmitDword(static_cast<uint32_t>(LastAlu.Imm));
    } else {
      uint8_t r = LastAlu.RhsReg;
      if (LastAlu.RhsKind == 2) {
        r = LastAlu.Reg;
        EmitMemOp(true, {0x8B}, r, LastAlu.Rhs);
      }
      EmitMemOp(true, {static_cast<uint8_t>(8 * n + 1)}, r, dest);  // op dword [v],r
    }
    Drop(2);
    return;
  }
  if (val.Mode == FpuItem && size == 4) {
    EmitMemOp(false, {0xD9}, 3, dest);  // fstp dword: rounds to single as the plain store does
  } else if (val.Mode == ConstItem) {
    if (size == 1) {
      EmitMemOp(false, {0xC6}, 0, dest);
      EmitByte(static_cast<uint8_t>(val.Value));
    } else {
      EmitMemOp(wide, {0xC7}, 0, dest);
      if (wide) EmitDword(static_cast<uint32_t>(val.Value));
      else EmitWord(static_cast<uint16_t>(val.Value));
    }
  } else if (val.Mode == CondItem && size == 1) {
    EmitMemOp(false, {0x0F, static_cast<uint8_t>(0x90 + val.Cc)}, 0, dest);  // setcc byte
    EmitMemOp(false, {0xF6}, 3, dest);                                        // neg byte: -1 for true
  } else {
    ToReg(v, ValueRegs, 2);
    uint8_t r = At(v).Reg;
    if (size == 1) EmitMemOp(false, {0x88}, r, At(d).Op);
    else EmitMemOp(wide, {0x89}, r, At(d).Op);
  }
  Drop(2);
}

void OptPopToEDX() {
  ItemCode guard;
  EnsureItems(1);
  Item& it = Top();
  if (it.Mode == ConstItem) {
    Edx = EdxConst;
    EdxValue = it.Value;
  } else if (it.Mode == AddrItem) {
    // Only SIZEOF drops an address this way: nothing reads EDX after it.
    Edx = EdxFree;
  } else {
    FreeReg(DX, 1, 0);
    ToReg(0, 1 << DX, 1);
    Edx = EdxHeld;
  }
  Drop(1);
}

void OptPushFromEDX() {
  Item it;
  if (Edx == EdxConst) {
    it.Mode = ConstItem;
    it.Value = EdxValue;
  } else {
    it.Mode = RegItem;
    it.Reg = DX;
  }
  Edx = EdxFree;
  ItemCode guard;
  PushItem(it);
}

void OptUnaryOp(uint8_t op, uint8_t type) {
  ItemCode guard;
  EnsureItems(1);
  Item& it = Top();
  if (IsReal(type)) {
    if (op != TokMinus) return;
    if (it.Mode == ConstItem && (it.Value & 0x7F800000) != 0x7F800000) {
      it.Value ^= INT32_MIN;
      return;
    }
    if (FpuDepth() > 0) FlushBelow(1);
    FpuLoad(0, 1);
    EmitBytes({0xD9, 0xE0});  // fchs
    return;
  }
  if (it.Mode == CondItem && op == TokNot) {
    it.Cc ^= 1;
    return;
  }
  if (it.Mode == ConstItem) {
    it.Value = op == TokMinus ? static_cast<int32_t>(0u - static_cast<uint32_t>(it.Value)) : ~it.Value;
    return;
  }
  ToReg(0, ValueRegs, 1);
  uint8_t r = Top().Reg;
  EmitBytes({0x66, 0xF7, static_cast<uint8_t>((op == TokMinus ? 0xD8 : 0xD0) + r)});
}

namespace {

bool FoldInt(uint8_t op, int32_t a, int32_t b, int32_t& r) {
  uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  switch (op) {
    case TokPlus: r = static_cast<int32_t>(x + y); return true;
    case TokMinus: r = static_cast<int32_t>(x - y); return true;
    case TokMul: r = static_cast<int32_t>(x * y); return true;
    case TokDiv: case TokMod:
      if (b == 0 || (a == INT32_MIN && b == -1)) return false;
      r = op == TokDiv ? a / b : a % b;
      return true;
    case TokAnd: r = a & b; return true;
    case TokOr: r = a | b; return true;
    case TokXor: r = a ^ b; return true;
    case TokShl: r = static_cast<int32_t>(x << (y & 31)); return true;
    case TokShr: r = static_cast<int32_t>(x >> (y & 31)); return true;
    default: return false;
  }
}

// /n of the ALU group and the two-register opcode for + - AND OR XOR.
bool AluOp(uint8_t op, uint8_t& n, uint8_t& rr) {
  switch (op) {
    case TokPlus: n = 0; rr = 0x03; return true;
    case TokMinus: n = 5; rr = 0x2B; return true;
    case TokAnd: n = 4; rr = 0x23; return true;
    case TokOr: n = 1; rr = 0x0B; return true;
    case TokXor: n = 6; rr = 0x33; return true;
    default: return false;
  }
}

void RealBinary(uint8_t op) {
  // /n of the D8 group: fadd 0, fmul 1, fsub 4, fsubr 5, fdiv 6, fdivr 7.
  uint8_t n = op == TokPlus ? 0 : op == TokMul ? 1 : op == TokMinus ? 4 : 6;
  int l = 1, r = 0;
  if (FpuDepth() > 1) FlushBelow(2);
  if (At(r).Mode == FpuItem && At(l).Mode != FpuItem) {
    FpuLoad(r, 2);
    Operand o = RealOperand(l, 2);
    uint8_t rev = (n == 4 || n == 6) ? static_cast<uint8_t>(n + 1) : n;
    EmitMemOp(false, {0xD8}, rev, o);
  } else {
    FpuLoad(l, 2);
    if (At(r).Mode == FpuItem) CompileError("Internal fault: two x87 operands");
    Operand o = RealOperand(r, 2);
    EmitMemOp(false, {0xD8}, n, o);
  }
  Drop(2);
  Item it;
  it.Mode = FpuItem;
  it.Rounded = false;
  PushItem(it);
}

}  // namespace

void OptBinaryOp(uint8_t op, uint8_t type) {
  ItemCode guard;
  EnsureItems(2);
  SettleCondition();
  if (IsReal(type)) {
    RealBinary(op);
    return;
  }
  int l = 1, r = 0;
  int32_t folded;
  if (At(l).Mode == ConstItem && At(r).Mode == ConstItem && FoldInt(op, At(l).Value, At(r).Value, folded)) {
    Drop(1);
    Top().Value = folded;
    return;
  }
  uint8_t n = 0, rr = 0;
  bool commutes = op == TokPlus || op == TokMul || op == TokAnd || op == TokOr || op == TokXor;
  if (commutes && At(r).Mode == RegItem && At(l).Mode != RegItem) std::swap(At(l), At(r));
  if (AluOp(op, n, rr) || op == TokMul) {
    bool fromVar = op != TokMul && IsMem4(At(l)) && !At(l).Op.Index &&
                   (At(r).Mode == ConstItem || At(r).Mode == RegItem || IsMem4(At(r)));
    Operand var = At(l).Op;
    ToReg(l, ValueRegs, 2);
    uint8_t a = At(l).Reg;
    Item& rhs = At(r);
    if (fromVar && LastLoadEnd == CodeSize) {
      LastAlu.Start = LastLoadStart;
      LastAlu.Var = var;
      LastAlu.N = n;
      LastAlu.Reg = a;
      LastAlu.RhsKind = rhs.Mode == ConstItem ? 0 : rhs.Mode == RegItem ? 1 : 2;
      LastAlu.Imm = rhs.Value;
      LastAlu.RhsReg = rhs.Reg;
      LastAlu.Rhs = rhs.Op;
    } else {
      LastAlu.Start = -1;
    }
    if (rhs.Mode == ConstItem) {
      if (op == TokMul) {
        if (FitsInt8(rhs.Value)) EmitBytes({0x66, 0x6B, static_cast<uint8_t>(0xC0 + 9 * a), static_cast<uint8_t>(rhs.Value)});
        else {
          EmitBytes({0x66, 0x69, static_cast<uint8_t>(0xC0 + 9 * a)});
          EmitDword(static_cast<uint32_t>(rhs.Value));
        }
      } else if (rhs.Value == 1 && (op == TokPlus || op == TokMinus)) {
        EmitBytes({0x66, static_cast<uint8_t>((op == TokPlus ? 0x40 : 0x48) + a)});
      } else {
        EmitAluImm(n, a, rhs.Value);
      }
    } else if (IsMem4(rhs)) {
      if (op == TokMul) EmitMemOp(true, {0x0F, 0xAF}, a, rhs.Op);
      else EmitMemOp(true, {rr}, a, rhs.Op);
    } else {
      ToReg(r, ValueRegs, 2);
      uint8_t b = At(r).Reg;
      if (op == TokMul) EmitBytes({0x66, 0x0F, 0xAF, static_cast<uint8_t>(0xC0 + 8 * a + b)});
      else EmitBytes({0x66, rr, static_cast<uint8_t>(0xC0 + 8 * a + b)});
    }
    LastAlu.End = CodeSize;
    Drop(1);
    return;
  }
  if (op == TokShl || op == TokShr) {
    uint8_t ext = op == TokShl ? 0xE0 : 0xE8;
    if (At(r).Mode == ConstItem) {
      ToReg(l, ValueRegs, 2);
      EmitBytes({0x66, 0xC1, static_cast<uint8_t>(ext + At(l).Reg), static_cast<uint8_t>(At(r).Value & 31)});
    } else {
      FreeReg(CX, 2, r);
      ToReg(r, 1 << CX, 2);
      ToReg(l, ValueRegs & ~(1 << CX), 2);
      EmitBytes({0x66, 0xD3, static_cast<uint8_t>(ext + At(l).Reg)});
    }
    Drop(1);
    return;
  }
  if (op == TokDiv || op == TokMod) {
    // The dividend in EAX, EDX free for the sign, the divisor elsewhere.
    FreeReg(DX, 2);
    FreeReg(AX, 2, l);
    ToReg(l, 1 << AX, 2);
    Item& rhs = At(r);
    if (!IsMem4(rhs)) ToReg(r, (1 << CX) | (1 << BX) | (1 << SI), 2);
    EmitBytes({0x66, 0x99});  // cdq
    if (IsMem4(At(r))) EmitMemOp(true, {0xF7}, 7, At(r).Op);
    else EmitBytes({0x66, 0xF7, static_cast<uint8_t>(0xF8 + At(r).Reg)});
    Drop(1);
    Top().Reg = op == TokDiv ? AX : DX;
    return;
  }
  // No other operator reaches here; the plain code, too, leaves the left operand.
  ToReg(l, ValueRegs, 2);
  Drop(1);
}

void OptRelation(uint8_t op, uint8_t type) {
  ItemCode guard;
  EnsureItems(2);
  SettleCondition();
  int l = 1, r = 0;
  uint8_t cc;
  if (IsReal(type)) {
    cc = UnsignedCc(op);
    if (FpuDepth() > 1) FlushBelow(2);
    if (At(r).Mode == FpuItem) {
      FpuLoad(r, 2);
      Operand o = RealOperand(l, 2);
      EmitMemOp(false, {0xD8}, 3, o);  // fcomp: right against left
      cc = SwapCc(cc);
    } else {
      FpuLoad(l, 2);
      Operand o = RealOperand(r, 2);
      EmitMemOp(false, {0xD8}, 3, o);
    }
    Drop(2);
    FreeReg(AX, 0);
    EmitBytes({0xDF, 0xE0, 0x9E});  // fnstsw ax; sahf
    Item it;
    it.Mode = CondItem;
    it.Cc = cc;
    PushItem(it);
    return;
  } else {
    cc = SignedCc(op);
    if (At(l).Mode == ConstItem && At(r).Mode == ConstItem) {
      bool holds = CcHolds(cc, At(l).Value, At(r).Value);
      Drop(1);
      Top().Value = holds ? -1 : 0;
      return;
    }
    if (At(l).Mode == ConstItem || (At(r).Mode == RegItem && At(l).Mode != RegItem && !IsMem4(At(l)))) {
      std::swap(At(l), At(r));
      cc = SwapCc(cc);
    }
    Item& rhs = At(r);
    if (IsMem4(At(l)) && rhs.Mode == ConstItem) {
      Operand o = At(l).Op;
      if (FitsInt8(rhs.Value)) {
        EmitMemOp(true, {0x83}, 7, o);
        EmitByte(static_cast<uint8_t>(rhs.Value));
      } else {
        EmitMemOp(true, {0x81}, 7, o);
        EmitDword(static_cast<uint32_t>(rhs.Value));
      }
    } else if (IsMem4(At(l)) && rhs.Mode == RegItem) {
      EmitMemOp(true, {0x39}, rhs.Reg, At(l).Op);
    } else {
      ToReg(l, ValueRegs, 2);
      uint8_t a = At(l).Reg;
      Item& b = At(r);
      if (b.Mode == ConstItem) {
        EmitAluImm(7, a, b.Value);
      } else if (IsMem4(b)) {
        EmitMemOp(true, {0x3B}, a, b.Op);
      } else {
        ToReg(r, ValueRegs, 2);
        EmitBytes({0x66, 0x3B, static_cast<uint8_t>(0xC0 + 8 * At(l).Reg + At(r).Reg)});
      }
    }
  }
  Drop(2);
  Item it;
  it.Mode = CondItem;
  it.Cc = cc;
  PushItem(it);
}

void OptIntToReal(int depth) {
  ItemCode guard;
  EnsureItems(depth == 0 ? 1 : 2);
  int i = depth / 4;
  int k = depth == 0 ? 1 : 2;
  Item& it = At(i);
  if (it.Mode == ConstItem) {
    it.Value = std::bit_cast<int32_t>(static_cast<float>(it.Value));
    return;
  }
  if (FpuDepth() >= k) FlushBelow(k);
  int f = FpuDepth();
  bool other = f >= 0 && f != i;
  Item& cur = At(i);
  bool rounded = false;
  if (IsMem4(cur)) {
    EmitMemOp(false, {0xDB}, 0, cur.Op);  // fild dword
  } else if (cur.Mode == MemItem && TypeSize(cur.Type) == 2) {
    EmitMemOp(false, {0xDF}, 0, cur.Op);  // fild word: exact in single
    rounded = true;
  } else {
    ToReg(i, ValueRegs, k);
    EmitMemOp(true, {0x89}, At(i).Reg, DataCell(TempCell));
    EmitMemOp(false, {0xDB}, 0, DataCell(TempCell));
  }
  At(i) = Item{};
  if (other) {
    // The other operand holds st(0): this one goes to memory, rounded.
    EmitMemOp(false, {0xD9}, 3, DataCell(TempCell2));
    At(i).Mode = MemItem;
    At(i).Type = RealType;
    At(i).Op = DataCell(TempCell2);
  } else {
    At(i).Mode = FpuItem;
    At(i).Rounded = rounded;
  }
}

void OptRealToInt(bool truncate) {
  ItemCode guard;
  EnsureItems(1);
  if (FpuDepth() > 0) FlushBelow(1);
  FpuLoad(0, 1);
  if (truncate) EmitMemOp(false, {0xD9}, 5, DataCell(CwTruncate));  // fldcw
  EmitMemOp(false, {0xDB}, 3, DataCell(TempCell));                  // fistp dword
  if (truncate) EmitMemOp(false, {0xD9}, 5, DataCell(CwNearest));
  Drop(1);
  Item it;
  it.Mode = MemItem;
  it.Type = IntegerType;
  it.Op = DataCell(TempCell);
  PushItem(it);
  ToReg(0, ValueRegs, 1);
}

void OptMathFunc(uint8_t func, uint8_t type) {
  ItemCode guard;
  EnsureItems(1);
  if (!IsReal(type)) {
    ToReg(0, ValueRegs, 1);
    uint8_t r = Top().Reg;
    if (func == PredefAbs)
      EmitBytes({0x66, 0x85, static_cast<uint8_t>(0xC0 + 9 * r), 0x79, 0x03, 0x66, 0xF7, static_cast<uint8_t>(0xD8 + r)});
    else if (func == PredefSqr)
      EmitBytes({0x66, 0x0F, 0xAF, static_cast<uint8_t>(0xC0 + 9 * r)});
    return;
  }
  if (FpuDepth() > 0) FlushBelow(1);
  FpuLoad(0, 1);
  EmitRealFunction(func);
  Top().Rounded = func == PredefAbs;
}

void OptIncDec(uint8_t proc, int size) {
  ItemCode guard;
  EnsureItems(1, 0);
  MakeAddr(0, 1);
  uint8_t n = proc == PredefInc ? 0 : 1;
  if (size == 1) EmitMemOp(false, {0xFE}, n, Top().Op);
  else EmitMemOp(size == 4, {0xFF}, n, Top().Op);
  Drop(1);
}

namespace {

// The test of a condition, skipping the three bytes that follow when it
// holds; the jump after it folds the skip into itself where it can.
void ConditionTest() {
  ItemCode guard;
  EnsureItems(1);
  if (ItemCount > 1) ToReg(0, ValueRegs, 1), FlushBelow(1);
  Item& it = Top();
  SkipPos = CodeSize;
  SkipCc = 0x5;
  switch (it.Mode) {
    case CondItem:
      SkipCc = it.Cc;
      SkipPos = CodeSize;
      EmitBytes({static_cast<uint8_t>(0x70 + it.Cc), 0x03});
      break;
    case ConstItem:
      SkipCc = -1;
      if (it.Value != 0) EmitBytes({0xEB, 0x03});
      else SkipPos = -1;
      break;
    case MemItem: {
      int64_t size = TypeSize(it.Type);
      if (size == 1) EmitMemOp(false, {0x80}, 7, it.Op);
      else EmitMemOp(size == 4, {0x83}, 7, it.Op);
      EmitByte(0x00);
      SkipPos = CodeSize;
      EmitBytes({0x75, 0x03});
      break;
    }
    default: {
      ToReg(0, ValueRegs, 1);
      uint8_t r = Top().Reg;
      EmitBytes({0x66, 0x85, static_cast<uint8_t>(0xC0 + 9 * r)});
      SkipPos = CodeSize;
      EmitBytes({0x75, 0x03});
      break;
    }
  }
  Drop(1);
}

}  // namespace

void OptLoopStart() {
  LoopConstValid = ItemCount > 0 && Top().Mode == ConstItem;
  LoopConstValue = LoopConstValid ? Top().Value : 0;
  FlushItems();
  PushPosition(CodeSize);
}

bool PatchConditionalJump(int32_t pos, int32_t target) {
  if (!ConditionalJumps.count(pos)) return false;
  PatchWord(pos + 2, static_cast<uint16_t>(target - (pos + 4)));
  return true;
}

void OptForwardJump() {
  FlushItems();
  if (SkipPos >= 0 && SkipCc >= 0 && SkipPos + 2 == CodeSize && EmissionActive()) {
    // The test's skip over the jump and the jump become one conditional
    // jump on the opposite condition.
    CodeSize = SkipPos;
    PushPosition(CodeSize);
    ConditionalJumps.insert(CodeSize);
    EmitBytes({0x0F, static_cast<uint8_t>(0x80 + (SkipCc ^ 1)), 0x00, 0x00});
  } else {
    PushPosition(CodeSize);
    Placeholder();
  }
  SkipPos = -1;
}

void OptResolveJump() {
  FlushItems();
  int32_t p = PopPosition();
  PatchJump(p, CodeSize);
  JumpToNextEnd = p + 3 == CodeSize ? CodeSize : -1;
}

void OptWhileEnd() {
  ItemCode guard;
  FlushItems();
  int32_t p = PopPosition();
  int32_t s = PopPosition();
  int32_t shortDisp = s - (CodeSize + 2);
  PatchJump(p, CodeSize + (shortDisp >= -128 ? 2 : 3));
  EmitJumpBack(-1, s);
}

void OptJumpIfFalse() {
  ConditionTest();
  OptForwardJump();
}

void OptJumpBackIfFalse() {
  ConditionTest();
  ItemCode guard;
  FlushItems();
  int32_t s = PopPosition();
  if (!EmissionActive()) {
  } else if (SkipPos >= 0 && SkipPos + 2 == CodeSize) {
    // UNTIL's skip over the jump back becomes the jump back, inverted; a
    // condition that always holds never jumps back.
    CodeSize = SkipPos;
    if (SkipCc >= 0) EmitJumpBack(SkipCc ^ 1, s);
  } else if (SkipPos < 0) {
    EmitJumpBack(-1, s);
  } else {
    EmitBranch(0xE9, s);
  }
  SkipPos = -1;
}

namespace {

// The range a counter of this type loads as.
void LoadedRange(uint8_t counterType, int32_t& lo, int32_t& hi) {
  int64_t size = TypeSize(counterType);
  if (size == 4) lo = INT32_MIN, hi = INT32_MAX;
  else if (size == 2) lo = -32768, hi = 32767;
  else if (LoadsZeroExtended(counterType)) lo = 0, hi = 255;
  else lo = -128, hi = 127;
}

// cmp of the counter with the final value (constant or on the stack top).
void CompareCounter(const Operand& c, uint8_t counterType, const ForInfo& f, bool loaded) {
  if (f.Const && !loaded && TypeSize(counterType) == 4) {
    if (FitsInt8(f.Value)) {
      EmitMemOp(true, {0x83}, 7, c);
      EmitByte(static_cast<uint8_t>(f.Value));
    } else {
      EmitMemOp(true, {0x81}, 7, c);
      EmitDword(static_cast<uint32_t>(f.Value));
    }
    return;
  }
  if (!loaded) LoadMem(AX, counterType, c);
  if (f.Const) {
    EmitAluImm(7, AX, f.Value);
  } else {
    EmitBytes({0x89, 0xE3});              // mov bx,sp
    EmitBytes({0x66, 0x36, 0x3B, 0x07});  // cmp eax,ss:[bx]
  }
}

}  // namespace

void OptForTest(int32_t address, uint8_t scope, uint8_t counterType, bool downto) {
  ItemCode guard;
  FlushItems();
  ForInfo f{LoopConstValid, LoopConstValue};
  LoopConstValid = false;
  ForStack.push_back(f);
  CompareCounter(CounterOperand(address, scope), counterType, f, false);
  SkipPos = CodeSize;
  SkipCc = downto ? 0xD : 0xE;
  EmitBytes({static_cast<uint8_t>(0x70 + SkipCc), 0x03});
  OptForwardJump();
}

void OptForEnd(int32_t address, uint8_t scope, uint8_t counterType, bool downto) {
  ItemCode guard;
  FlushItems();
  ForInfo f = ForStack.back();
  ForStack.pop_back();
  Operand c = CounterOperand(address, scope);
  int64_t size = TypeSize(counterType);
  uint8_t n = downto ? 1 : 0;
  auto step = [&] {
    if (size == 1) EmitMemOp(false, {0xFE}, n, c);
    else EmitMemOp(size == 4, {0xFF}, n, c);
  };
  int32_t lo, hi;
  LoadedRange(counterType, lo, hi);
  int32_t p = PopPosition();
  int32_t s = PopPosition();
  if (f.Const && f.Value != (downto ? lo : hi)) {
    // The step cannot wrap past the final value. The test of the loop's
    // start is repeated here, going back to the body while it holds.
    step();
    CompareCounter(c, counterType, f, false);
    int32_t body = p + (ConditionalJumps.count(p) ? 4 : 3);
    EmitJumpBack(downto ? 0xD : 0xE, body);
    PatchJump(p, CodeSize);
  } else {
    // A counter at the final value leaves before its step could wrap it back
    // into range; it is still stepped once.
    LoadMem(AX, counterType, c);
    step();
    CompareCounter(c, counterType, f, true);
    EmitJumpBack(0x5, s);  // jne
    PatchJump(p, CodeSize);
  }
  EmitBytes({0x66, 0x59});
}

void OptCaseSelector() {
  ItemCode guard;
  EnsureItems(1);
  FreeReg(CX, 1, 0);
  ToReg(0, 1 << CX, 1);
  Drop(1);
  FlushItems();
  PendingCaseCc = -1;
  RangeSkip = -1;
  CaseMatchJumps.clear();
}

namespace {

// The previous label's jump to the branch, now that another label follows.
void EmitPendingCaseJump() {
  if (PendingCaseCc < 0) return;
  EmitBytes({0x0F, static_cast<uint8_t>(0x80 + PendingCaseCc)});
  CaseMatchJumps.push_back(CodeSize);
  EmitWord(0);
  PendingCaseCc = -1;
  if (RangeSkip >= 0) {
    PatchByte(RangeSkip, static_cast<uint8_t>(CodeSize - (RangeSkip + 1)));
    RangeSkip = -1;
  }
}

void EmitCmpEcx(int32_t v) { EmitAluImm(7, CX, v); }

}  // namespace

void OptCaseLabel(int32_t value) {
  ItemCode guard;
  EmitPendingCaseJump();
  EmitCmpEcx(value);
  PendingCaseCc = 0x4;
}

void OptCaseRange(int32_t low, int32_t high) {
  ItemCode guard;
  EmitPendingCaseJump();
  EmitCmpEcx(low);
  EmitBytes({0x7C, 0x00});  // jl past this label: patched when the next test begins
  RangeSkip = CodeSize - 1;
  EmitCmpEcx(high);
  PendingCaseCc = 0xE;
}

void OptCaseBranchTest() {
  ItemCode guard;
  FlushItems();
  if (PendingCaseCc >= 0) {
    EmitBytes({static_cast<uint8_t>(0x70 + PendingCaseCc), 0x03});
    PendingCaseCc = -1;
  }
  if (RangeSkip >= 0) {
    PatchByte(RangeSkip, static_cast<uint8_t>(CodeSize - (RangeSkip + 1)));
    RangeSkip = -1;
  }
  // The branch starts after the jump to the next branch.
  int32_t body = CodeSize + 3;
  for (int32_t pos : CaseMatchJumps) PatchWord(pos, static_cast<uint16_t>(body - (pos + 2)));
  CaseMatchJumps.clear();
  PushPosition(CodeSize);
  Placeholder();
}

void OptCallRoutine(int32_t address, int levelDiff) {
  ItemCode guard;
  FlushItems();
  Edx = EdxFree;
  // A routine of the program block never reads its static link (the
  // program's variables are globals): any four bytes do.
  PushStaticLink(levelDiff, levelDiff == 0 || BlockStackTop - levelDiff == 1);
  // The alignment word is released by the callee's return.
  EmitByte(0x50);
  EmitBranch(0xE8, address);
  PeepholeBarrier();
}

void OptRoutinePrologue(int32_t localBytes) {
  ItemCode guard;
  // No nested routine: the jump over their bodies would be a jump to the
  // next instruction. Both passes see the same block numbers.
  if (BlockCount == CurrentBlock() && JumpToNextEnd == CodeSize && EmissionActive()) CodeSize -= 3;
  PeepholeBarrier();
  EmitBytes({0x66, 0x55, 0x66, 0x8B, 0xEC});
  if (localBytes != 0) EmitAluImm(5, SP, localBytes);
}

void OptRoutineEpilogue() {
  ItemCode guard;
  FlushItems();
  EmitBytes({0x66, 0xC9});  // leave
  Edx = EdxFree;
}

int32_t OptPushSizeSlot() {
  FlushItems();
  int32_t slot = CodeSize + 2;
  EmitBytes({0x66, 0x68, 0, 0, 0, 0});
  PeepholeBarrier();
  return slot;
}
