// The optimised operations on values (-O): each works on the items of the
// operands it takes and leaves its result as an item where it can.
#include <bit>
#include <cstring>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/optaddr.h"
#include "codegen/optptr.h"
#include "codegen/peephole.h"
#include "codegen/regalloc.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

using namespace opt;

namespace {

// -O2: the last "x + constant" computed into a register, so that an index
// of that form becomes x with the constant in the displacement: its code
// (from the load of x, when x was a value in memory), the register, the
// constant, and x.
struct OffsetSum {
  int32_t Start = -1, End = -1;
  uint8_t Reg = 0;
  int32_t Addend = 0;
  bool Loaded = false;
  Item Left;
} LastSum;

// Takes back the code of x + constant that the index on top was computed
// with; the constant, to go into the displacement.
bool TakeBackOffset(int32_t& addend) {
  if (!OptimizeMore || !EmissionActive() || LastSum.End != CodeSize || LastSum.Start < 0 || Top().Mode != RegItem ||
      Top().Reg != LastSum.Reg)
    return false;
  opt::PointerCodeTakenBack(LastSum.Start);
  CodeSize = LastSum.Start;
  PeepholeBarrier();
  NoteAluStart(false, Operand{}, 0, 0, 0, 0, 0, Operand{});
  if (LastSum.Loaded) Top() = LastSum.Left;
  addend = LastSum.Addend;
  LastSum.Start = -1;
  return true;
}

// The register a condition on top takes may have been found by pushing the
// operands beneath it (with every value register holding one): they are
// popped back.
void RegainOperands(int k, int addrDepth = -1) {
  if (ItemCount < k) EnsureItems(k, addrDepth);
}

}  // namespace

void ResetOffsetSum() { LastSum = OffsetSum{}; }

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
      ForgetIndexReg(SI);
      EmitBytes({0x8B, 0x76, 0x08});
      for (int i = 1; i < levelDiff; ++i) EmitBytes({0x36, 0x8B, 0x74, 0x08});
      it.Op.Index = IndexSI;
    }
  } else {
    return;
  }
  PushItem(it);
}

void OptDerefPtr(TypeId type) {
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  ItemCode guard;
  EnsureItems(1, 0);
  MakeAddr(0, 1);
  Top().Mode = MemItem;
  Top().Type = type;
}

void OptIndexArray(TypeId arrayType) {
  ItemCode guard;
  SettleCondition();
  const TypeEntry& a = TypeTable[arrayType];
  int64_t s = TypeSize(a.BaseType);
  int32_t low = LowBound(a.IndexType);
  uint16_t scale = static_cast<uint16_t>(s);
  EnsureItems(2, 1);
  int32_t addend = 0;
  bool folded = TakeBackOffset(addend);
  if (Top(1).Mode != AddrItem && (ItemRegs(Top()) & (RegMaskES | GeneralRegs)) && Top().Mode != RegItem)
    ToReg(0, ValueRegs, 2);
  MakeAddr(1, 2);
  RegNoteAggregate(Top(1).Op, TypeSize(arrayType));
  if (NeedsDiLowered(Top(1).Op) && Top().Mode != ConstItem) RegLowerDi(1, 2);
  if (folded) AddDisp(Top(1).Op, static_cast<int16_t>(Wrap16(static_cast<uint16_t>(Wrap16(addend) * scale))));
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
  // Both index registers taken: the new offset is added into one of them,
  // which then must be the base's alone.
  bool fold = (base.Bp && base.Index) || base.Index == (IndexBX | IndexSI);
  uint8_t foldInto = (base.Index & IndexSI) ? SI : BX;
  if (idx.Mode == CondItem || idx.Mode == FpuItem || idx.Mode == AddrItem) ToReg(0, ValueRegs, 2);
  if (Top().Mode == MemItem && RegIndexByCounter(Top().Op, TypeSize(Top().Type), scale, base)) {
    // -O2: the FOR counter in EDI indexes the bytes as DI itself.
    Drop(1);
    Operand& o = Top().Op;
    AddDisp(o, -static_cast<int16_t>(Wrap16(static_cast<uint16_t>(Wrap16(low) * scale))));
    o.Index |= IndexDI;
    return;
  }
  if (fold && (SharedRegs() >> foldInto & 1)) FreeReg(foldInto, 2, 1);
  int again = ReusableIndexReg(Top(), s, allowed);
  Item var = Top();
  Item& ix = Top();
  uint16_t own = ItemRegs(ix) & GeneralRegs;
  uint8_t r = again >= 0 ? static_cast<uint8_t>(again) : AllocReg(allowed, 2, own);
  Item& iy = Top();
  bool scaled = again < 0 && iy.Mode == MemItem && RegScaledIndex(iy.Op, TypeSize(iy.Type), r, scale);
  if (again >= 0) {
    // The register already holds the index, scaled: the element's offset
    // from the other element's is in the displacement.
  } else if (scaled) {
    // -O2: the offset straight from EDI, scaled
  } else if (iy.Mode == RegItem) {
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
  if (again >= 0 || scaled) {
  } else if (k == 1) {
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
    if (again < 0) NoteIndexReg(r, var, s);
  } else {
    // Both index registers taken: fold the new offset into one of them.
    uint8_t into = (o.Index & IndexSI) ? SI : BX;
    EmitAddRegReg(into, r);
    ForgetIndexReg(into);
  }
}

void OptSelectField(TypeId recordType, int fieldIndex) {
  ItemCode guard;
  EnsureItems(1, 0);
  MakeAddr(0, 1);
  RegNoteAggregate(Top().Op, TypeSize(recordType));
  AddDisp(Top().Op, static_cast<int32_t>(TypeTable[recordType].Fields[fieldIndex]->Offset));
}

void OptStore(TypeId type) {
  int64_t size = TypeSize(type);
  if (size != 1 && size != 2 && size != 4) CompileError("Internal fault: Illegal designator size");
  ItemCode guard;
  EnsureItems(2, 1);
  int v = 0, d = 1;
  if (At(d).Mode != AddrItem) SettleCondition();
  RegainOperands(2, 1);
  if (At(d).Mode != AddrItem && (ItemRegs(At(v)) & (RegMaskES | GeneralRegs)) && At(v).Mode != RegItem)
    ToReg(v, ValueRegs, 2);
  MakeAddr(d, 2);
  Item& val = At(v);
  const Operand dest = At(d).Op;
  bool wide = size == 4;
  ForgetIndexRegs();
  if (StoreIntoAluVariable(dest, size == 4, val.Mode == RegItem, val.Reg)) {
    // v := v op x: the operation on the variable itself.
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
  } else if (val.Mode == CondItem && size == 1 && !HasJumps(val)) {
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

void OptDropDesignator() {
  // The same code as a pop into EDX, whose value then counts for nothing:
  // later work in the statement may take EDX.
  OptPopToEDX();
  if (Edx == EdxHeld) Edx = EdxDead;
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

void OptUnaryOp(uint8_t op, TypeId type) {
  KeepJumps keep;  // NOT of a condition exchanges its jumps; anything else lowers them first
  if (op != TokNot || IsReal(type) || ItemCount == 0 || Top().Mode != CondItem) KeepingJumps = false;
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
    std::swap(it.TrueList, it.FalseList);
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

void OptBinaryOp(uint8_t op, TypeId type) {
  if (OptBooleanCombine(op, type)) return;
  ItemCode guard;
  EnsureItems(2);
  SettleCondition();
  RegainOperands(2);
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
    Item left = At(l);
    int32_t sumStart = CodeSize;
    ToReg(l, ValueRegs, 2);
    uint8_t a = At(l).Reg;
    bool offsetSum = OptimizeMore && (op == TokPlus || op == TokMinus) && At(r).Mode == ConstItem;
    if (offsetSum) {
      LastSum.Loaded = left.Mode == MemItem && LastMemLoadEnd == CodeSize && LastMemLoadStart >= sumStart;
      LastSum.Start = LastSum.Loaded ? LastMemLoadStart : CodeSize;
      LastSum.Left = left;
      LastSum.Reg = a;
      LastSum.Addend = op == TokPlus ? At(r).Value : static_cast<int32_t>(0u - static_cast<uint32_t>(At(r).Value));
    }
    Item& rhs = At(r);
    NoteAluStart(fromVar, var, n, a, rhs.Mode == ConstItem ? 0 : rhs.Mode == RegItem ? 1 : 2, rhs.Value, rhs.Reg,
                 rhs.Op);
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
    NoteAluEnd();
    if (offsetSum) LastSum.End = CodeSize;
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
    if (At(r).Mode != ConstItem || At(r).Value == 0 || At(r).Value == -1) NoteSideEffect();  // it may fault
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

namespace {

// -O2: a byte or word variable in memory against a constant of the range
// it loads as is compared where it is, not widened first: the widened
// values compare as the narrow ones do, zero-extended ones without sign.
bool NarrowCompare(const Item& var, const Item& value, CondCode& cc) {
  if (var.Mode != MemItem || value.Mode != ConstItem) return false;
  int64_t size = TypeSize(var.Type);
  if (size != 1 && size != 2) return false;
  int64_t v = value.Value;
  bool zeroExtended = LoadsZeroExtended(var.Type);
  int64_t span = size == 1 ? 256 : 65536;
  if (zeroExtended ? (v < 0 || v >= span) : (v < -span / 2 || v >= span / 2)) return false;
  if (zeroExtended) {
    static const CondCode unsignedOf[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x2, 0x3, 0x6, 0x7};
    cc = unsignedOf[cc];
  }
  if (size == 1) {
    EmitMemOp(false, {0x80}, 7, var.Op);  // cmp byte [m],imm8
    EmitByte(static_cast<uint8_t>(v));
    return true;
  }
  {
    if (FitsInt8(static_cast<int32_t>(v))) {
      EmitMemOp(false, {0x83}, 7, var.Op);  // cmp word [m],imm8
      EmitByte(static_cast<uint8_t>(v));
    } else {
      EmitMemOp(false, {0x81}, 7, var.Op);  // cmp word [m],imm16
      EmitWord(static_cast<uint16_t>(v));
    }
    return true;
  }
}

}  // namespace

void OptRelation(uint8_t op, TypeId type) {
  ItemCode guard;
  EnsureItems(2);
  SettleCondition();
  RegainOperands(2);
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
    if (OptimizeMore && NarrowCompare(At(l), rhs, cc)) {
      // the compare is on the byte or word in memory
    } else if (IsMem4(At(l)) && rhs.Mode == ConstItem) {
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
  } else if (cur.Mode == MemItem && TypeSize(cur.Type) == 2 && !LoadsZeroExtended(cur.Type)) {
    EmitMemOp(false, {0xDF}, 0, cur.Op);  // fild word: exact in single (a WORD has no sign)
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

void OptMathFunc(uint8_t func, TypeId type) {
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
  ForgetIndexRegs();
  uint8_t n = proc == PredefInc ? 0 : 1;
  if (size == 1) EmitMemOp(false, {0xFE}, n, Top().Op);
  else EmitMemOp(size == 4, {0xFF}, n, Top().Op);
  Drop(1);
}
