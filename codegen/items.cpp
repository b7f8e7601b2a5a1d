// The item core of the optimising code generator: the item stack, the
// registers its items hold, and the moves that load, push and settle them
// (codegen/itemcore.h says what an item is).
#include "codegen/itemcore.h"

#include <bit>
#include <cstring>
#include <unordered_map>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/optaddr.h"
#include "codegen/optptr.h"
#include "codegen/peephole.h"
#include "codegen/regalloc.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/types.h"

int ItemCodeDepth = 0;

namespace opt {

Item Items[MaxItems];
int ItemCount = 0;
EdxState Edx = EdxFree;
int32_t EdxValue = 0;
int32_t TempCell = 0, TempCell2 = 0, CwTruncate = 0, CwNearest = 0;
int32_t LastMemLoadStart = -1, LastMemLoadEnd = -1;

namespace {

// The REAL constants -O has placed in the data segment, by their bits.
std::unordered_map<uint32_t, int32_t> RealConsts;
std::vector<PlacedReal> RealLog;

// The data cell of a REAL constant: placed at its first use, with -Ol at
// its first use where data is stored (0 elsewhere).
int32_t RealConstCell(int32_t value) {
  uint32_t key = static_cast<uint32_t>(value);
  NoteSharedData(key, 4);
  if (!DataStored()) return 0;
  auto [pos, fresh] = RealConsts.try_emplace(key, 0);
  if (fresh) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    pos->second = PlaceSharedData(bytes, 4);
    RealLog.push_back({key, pos->second});
  }
  return pos->second;
}

}  // namespace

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
  uint16_t m = Edx == EdxHeld || Edx == EdxDead ? (1 << DX) : 0;
  for (int i = 0; i < ItemCount; ++i) m |= ItemRegs(Items[i]);
  return m;
}

namespace {

// When nothing else is left, EDX holding what SIZEOF dropped is free after
// all (choosing it earlier would change the code of programs that never
// ran short).
bool TakeDeadEdx(uint16_t allowed) {
  if (Edx != EdxDead || !(allowed >> DX & 1)) return false;
  Edx = EdxFree;
  return true;
}

// The registers in a mask, by halving sums: std::popcount is a library
// call on a host without the instruction, and register choice asks often.
int RegCount(uint16_t mask) {
  unsigned x = mask;
  x -= (x >> 1) & 0x5555u;
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return static_cast<int>((x + (x >> 8)) & 0x1Fu);
}

int FreeCount(uint16_t used) { return RegCount(GeneralRegs & ~used); }

}  // namespace

int FpuDepth() {
  for (int d = 0; d < ItemCount; ++d)
    if (At(d).Mode == FpuItem) return d;
  return -1;
}

namespace {
void Materialise(const Item& it);
}  // namespace

void FlushBelow(int k) {
  int n = ItemCount - k;
  if (n <= 0) return;
  ForgetIndexRegs();
  for (int i = 0; i < n; ++i) {
    Item it = Items[i];
    // While it is pushed, the items above it still own their registers.
    Materialise(it);
    Items[i].Mode = ConstItem;
  }
  std::memmove(Items, Items + n, sizeof(Item) * static_cast<size_t>(k));
  ItemCount = k;
}

namespace {

// An index register that an item beneath the top k holds for a 4-byte value
// in memory (-O2: any value) is freed by loading that value into a free
// value register.
bool LoadIndexedBelow(uint16_t wanted, int k) {
  for (int d = k; d < ItemCount; ++d) {
    Item& it = At(d);
    // -O2: a byte or word too, widened as it would be when pushed.
    if (it.Mode != MemItem || (TypeSize(it.Type) != 4 && !OptimizeMore) || !(ItemRegs(it) & wanted)) continue;
    uint16_t free = ValueRegs & ~UsedRegs();
    if (RegCount(free) < 2) return false;
    uint8_t r = free & (1 << AX) ? AX : free & (1 << DX) ? DX : CX;
    LoadMem(r, it.Type, it.Op);
    At(d) = Item{};
    At(d).Mode = RegItem;
    At(d).Reg = r;
    return true;
  }
  return MoveFrameAddressToBX(wanted, k);
}

}  // namespace

uint8_t AllocReg(uint16_t allowed, int k, uint16_t alsoFree) {
  static const uint8_t order[] = {AX, DX, CX, BX, SI};
  for (int round = 0; round < 3; ++round) {
    // A register that another item holds too is not the item's to write.
    uint16_t own = OptimizeMore ? alsoFree & ~SharedRegs() : alsoFree;
    uint16_t used = UsedRegs() & ~own;
    if (round == 2 || FreeCount(used) >= 2 || (own & allowed)) {
      for (uint8_t r : order)
        if ((allowed >> r & 1) && !(used >> r & 1)) {
          ForgetIndexReg(r);
          return r;
        }
    }
    if (round == 0 && LoadIndexedBelow(allowed & ((1 << BX) | (1 << SI)), k)) continue;
    if (round < 2) FlushBelow(k);
  }
  if (TakeDeadEdx(allowed)) return DX;
  CompileError("Internal fault: no register left");
}

void NeedES(int i, int k) {
  for (int j = 0; j < ItemCount; ++j)
    if (j != ItemCount - 1 - i && (ItemRegs(Items[j]) & RegMaskES)) {
      if (j < ItemCount - k) FlushBelow(k);
      else CompileError("Internal fault: ES in use");
      return;
    }
}

// ---- loading ----------------------------------------------------------

bool LoadsZeroExtended(TypeId type) { return TypeSize(type) <= 2 && LoadsWithoutSign(type); }

void LoadMem(uint8_t r, TypeId type, const Operand& o) {
  int64_t size = TypeSize(type);
  if (size == 4) EmitMemOp(true, {0x8B}, r, o);
  else if (size == 2) EmitMemOp(true, {0x0F, static_cast<uint8_t>(LoadsZeroExtended(type) ? 0xB7 : 0xBF)}, r, o);
  else if (LoadsZeroExtended(type)) EmitMemOp(true, {0x0F, 0xB6}, r, o);
  else EmitMemOp(true, {0x0F, 0xBE}, r, o);
}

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
        EmitMemOp(false, {0xD9}, 0, DataCell(RealConstCell(it.Value)));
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

Operand RealOperand(int i, int k) {
  Item& it = At(i);
  if (it.Mode == MemItem) return it.Op;
  if (it.Mode == ConstItem) {
    return DataCell(RealConstCell(it.Value));
  }
  ToReg(i, ValueRegs, k);
  EmitMemOp(true, {0x89}, At(i).Reg, DataCell(TempCell2));
  return DataCell(TempCell2);
}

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
    case MemItem: {
      int32_t start = CodeSize;
      LoadMem(r, cur.Type, cur.Op);
      NoteLoad(start, CodeSize);
      LastMemLoadStart = start;
      LastMemLoadEnd = CodeSize;
      break;
    }
    case AddrItem:
      // The far pointer: segment in the high word, offset in the low word.
      EmitBytes({0x8C, static_cast<uint8_t>(0xC0 + 8 * cur.Op.Seg + r)});  // mov r16,seg
      EmitBytes({0x66, 0xC1, static_cast<uint8_t>(0xE0 + r), 16});          // shl r32,16
      EmitMemOp(false, {0x8D}, r, cur.Op);                                   // lea r16,[op]
      break;
    case CondItem:
      EmitCondValue(cur, r);  // setcc r8; movzx r32,r8; neg r32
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

namespace {

// Pushes the value that `load` puts into EAX while EAX holds another item:
// mov [cell],eax; load; push eax; mov eax,[cell]. Moves and pushes leave
// the flags alone.
template <class Load>
void BorrowEax(Load load) {
  EmitMemOp(true, {0x89}, AX, DataCell(TempCell));
  load();
  EmitPush32(AX);
  EmitMemOp(true, {0x8B}, AX, DataCell(TempCell));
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
        TrackPushMem32(start, it.Op);
        return;
      }
      uint16_t own = ItemRegs(it) & GeneralRegs & ~SharedRegs();
      uint16_t free = GeneralRegs & ~UsedRegs();
      uint16_t pick = own ? own : free;
      if (!pick) {
        // Every register is taken: EAX is lent through a data cell, which
        // nothing holds between operations.
        BorrowEax([&] { LoadMem(AX, it.Type, it.Op); });
        return;
      }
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
      if (!it.Op.Bp && static_cast<int16_t>(it.Op.Disp) == 0 && RegCount(own) == 1 && !it.Op.Absolute) {
        EmitPushReg(static_cast<uint8_t>(std::countr_zero(own)));
        return;
      }
      bool shared = own & SharedRegs();
      if (shared) own = 0;
      uint16_t pick = own ? own : (GeneralRegs & ~UsedRegs());
      if (shared && !pick) {
        // The registers of the address are another item's too: EAX is lent.
        EmitMemOp(true, {0x89}, AX, DataCell(TempCell));
        EmitMemOp(false, {0x8D}, AX, it.Op);
        EmitPushReg(AX);
        EmitMemOp(true, {0x8B}, AX, DataCell(TempCell));
        return;
      }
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
      if (!free) {
        BorrowEax([&] { EmitCondValue(it, AX); });
        return;
      }
      uint8_t r = static_cast<uint8_t>(std::countr_zero(free));
      EmitCondValue(it, r);
      EmitPush32(r);
      return;
    }
    case FpuItem: {
      EmitMemOp(false, {0xD9}, 3, DataCell(TempCell));
      Operand t = DataCell(TempCell);
      int32_t start = CodeSize;
      EmitMemOp(true, {0xFF}, 6, t);
      TrackPushMem32(start, t);
      return;
    }
  }
}

}  // namespace

void EnsureItems(int k, int addrDepth) {
  if (ItemCount >= k) return;
  if (FreeCount(UsedRegs()) < k - ItemCount + 1 || (UsedRegs() & ValueRegs) == ValueRegs) FlushItems();
  while (ItemCount < k) {
    Item it;
    uint16_t used = UsedRegs();
    uint16_t index = ((1 << SI) | (1 << BX)) & ~used;
    if (ItemCount == addrDepth && index && !(used & RegMaskES)) {
      uint8_t r = index & (1 << SI) ? SI : BX;
      ForgetIndexReg(r);
      EmitPopReg(r);
      EmitPopSeg(ES);
      it.Mode = AddrItem;
      it.Op.Seg = ES;
      it.Op.Index = r == SI ? IndexSI : IndexBX;
    } else {
      uint16_t free = ValueRegs & ~used;
      if (!free && TakeDeadEdx(ValueRegs)) free = 1 << DX;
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

void SettleCondition() {
  if (ItemCount > 0 && Top().Mode == CondItem) ToReg(0, ValueRegs, 1);
}

void PushItem(const Item& it) {
  SettleCondition();
  if (ItemCount == MaxItems) FlushItems();
  Items[ItemCount++] = it;
}

void MakeAddr(int i, int k) {
  Item& it = At(i);
  if (it.Mode == AddrItem) return;
  if (it.Mode == MemItem && TypeSize(it.Type) == 4) {
    // -O2: ES and BX may still hold the variable from the statement before.
    int again = PointerRegOf(it.Op);
    if (again >= 0 && !(UsedRegs() & (RegMaskES | 1 << again))) {
      At(i) = Item{};
      At(i).Mode = AddrItem;
      At(i).Op.Seg = ES;
      At(i).Op.Index = again == SI ? IndexSI : IndexBX;
      return;
    }
    NeedES(i, k);
    uint16_t own = ItemRegs(At(i)) & GeneralRegs;
    uint8_t r = AllocReg((1 << SI) | (1 << BX), k, own);
    Operand var = At(i).Op;
    EmitMemOp(false, {0xC4}, r, var);  // les r16,[op]
    NotePointerLoad(r, var);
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

void FreeReg(uint8_t r, int k, int keep) {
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
  if (r == DX && Edx == EdxDead) Edx = EdxFree;
}


}  // namespace opt

using namespace opt;

// ---- the interface ----------------------------------------------------

bool ItemsPending() { return ItemCount > 0 || Edx == EdxConst; }

void FlushItems() {
  if (!OptimizeCode) return;
  ItemCode guard;
  ForgetIndexRegs();
  FlushBelow(0);
  if (Edx == EdxConst) {
    EmitMovReg32Imm(DX, EdxValue);
    Edx = EdxHeld;
  }
}

namespace {

bool Ready = false;  // ResetItems ran in this pass

}  // namespace

void DeferItems() {
  Ready = false;
  ItemCount = 0;
  Edx = EdxFree;
}

bool ItemsReady() { return Ready; }

const std::vector<PlacedReal>& PlacedReals() { return RealLog; }

void ReplayReal(const PlacedReal& r) {
  RealConsts.emplace(r.Bits, r.Cell);
  RealLog.push_back(r);
}

void ResetItems() {
  Ready = true;
  ItemCount = 0;
  Edx = EdxFree;
  ResetPeephole();
  RealConsts.clear();
  RealLog.clear();
  ResetOptFlow();
  ResetOffsetSum();
  ForgetIndexRegs();
  ForgetPointer();
  ResetRegAlloc();
  LastMemLoadStart = LastMemLoadEnd = -1;
  static const char cells[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0x0F, 0x7F, 0x03};
  TempCell = PlaceData(cells, 12);
  TempCell2 = TempCell + 4;
  CwTruncate = TempCell + 8;
  CwNearest = TempCell + 10;
}
