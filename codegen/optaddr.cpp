// -O2: index registers that a later element of the statement takes again
// (codegen/optaddr.h). What a register is known to hold is forgotten
// whenever anything may write it or the variable it was loaded from: a
// register is taken again only while an item holds it, so no code that
// knows nothing of items has run since it was computed, and only between
// two operations of one expression with no store, call or label between.
#include "codegen/optaddr.h"

#include "codegen/buffers.h"
#include "codegen/ops.h"
#include "codegen/optptr.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/types.h"

namespace opt {

namespace {

struct IndexMemo {
  bool Known = false;
  Operand Var;       // a variable at a fixed address: no register in it
  int64_t Size = 0;  // how it was loaded: its size, widened with or without sign
  bool ZeroExtended = false;
  int64_t Scale = 0;
};
IndexMemo Memo[8];

bool SameCell(const Operand& a, const Operand& b) {
  return a.Seg == b.Seg && a.Bp == b.Bp && a.Index == b.Index && a.Disp == b.Disp && a.Absolute == b.Absolute;
}

// A variable whose cell does not move: global or in this routine's frame,
// and none of -O's own data cells.
bool FixedVariable(const Item& var) {
  if (var.Mode != MemItem || var.Op.Index || (var.Op.Seg != DS && var.Op.Seg != SS)) return false;
  if (var.Op.Absolute && (var.Op.Disp == Wrap16(TempCell) || var.Op.Disp == Wrap16(TempCell2))) return false;
  int64_t size = TypeSize(var.Type);
  return size == 1 || size == 2 || size == 4;
}

bool Held(uint8_t r) {
  for (int i = 0; i < ItemCount; ++i)
    if (ItemRegs(Items[i]) >> r & 1) return true;
  return false;
}

}  // namespace

void NoteIndexReg(uint8_t r, const Item& var, int64_t scale) {
  if (!OptimizeMore || (r != BX && r != SI)) return;
  IndexMemo& m = Memo[r];
  m.Known = FixedVariable(var);
  if (!m.Known) return;
  m.Var = var.Op;
  m.Size = TypeSize(var.Type);
  m.ZeroExtended = LoadsZeroExtended(var.Type);
  m.Scale = scale;
}

void ForgetIndexReg(uint8_t r) {
  if (r < 8) Memo[r].Known = false;
  PointerNoteRegWrite(r);
}

void ForgetIndexRegs() {
  Memo[BX].Known = Memo[SI].Known = false;
}

int ReusableIndexReg(const Item& var, int64_t scale, uint16_t allowed) {
  if (!OptimizeMore || !EmissionActive() || !FixedVariable(var)) return -1;
  for (uint8_t r : {BX, SI}) {
    const IndexMemo& m = Memo[r];
    if (m.Known && (allowed >> r & 1) && m.Scale == scale && m.Size == TypeSize(var.Type) &&
        m.ZeroExtended == LoadsZeroExtended(var.Type) && SameCell(m.Var, var.Op) && Held(r))
      return r;
  }
  return -1;
}

uint16_t SharedRegs() {
  if (!OptimizeMore) return 0;
  uint16_t once = 0, twice = 0;
  for (int i = 0; i < ItemCount; ++i) {
    uint16_t m = ItemRegs(Items[i]) & GeneralRegs;
    twice |= once & m;
    once |= m;
  }
  return twice;
}

bool MoveFrameAddressToBX(uint16_t wanted, int k) {
  if (!OptimizeMore || !(wanted >> SI & 1) || (UsedRegs() >> BX & 1)) return false;
  for (int d = k; d < ItemCount; ++d) {
    Item& it = At(d);
    if (it.Mode != AddrItem || !it.Op.Bp || it.Op.Index != IndexSI) continue;
    ForgetIndexReg(BX);
    EmitMemOp(false, {0x8D}, BX, it.Op);
    Operand o;
    o.Seg = it.Op.Seg;
    o.Index = IndexBX;
    it.Op = o;
    return true;
  }
  return false;
}

}  // namespace opt

using namespace opt;

bool StoresAfterValue() { return OptimizeCode && OptimizeMore; }

void StoreVariable(int32_t address, uint8_t scope, TypeId type) {
  if (!StoresAfterValue() || (scope != GlobalScope && scope != LocalScope))
    CompileError("Internal fault: a store after the value");
  {
    ItemCode guard;
    EnsureItems(1);
    // The variable's address goes beneath the value, as if pushed first: it
    // holds no register, so the value's code could not have needed it gone.
    Item it;
    it.Mode = AddrItem;
    if (scope == GlobalScope) {
      it.Op.Disp = Wrap16(address);
      it.Op.Absolute = true;
    } else {
      it.Op.Seg = SS;
      it.Op.Bp = true;
      it.Op.Disp = static_cast<int16_t>(address);
    }
    if (ItemCount == MaxItems) FlushBelow(1);
    Items[ItemCount] = Items[ItemCount - 1];
    Items[ItemCount - 1] = it;
    ++ItemCount;
  }
  Store(type);
}
