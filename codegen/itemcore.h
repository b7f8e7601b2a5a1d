// The item core of the optimising code generator, shared by its operations
// (optexpr.cpp, optflow.cpp): the item stack, the registers the items hold,
// and the moves that load, push and settle them (items.cpp).
//
// Items[0 .. ItemCount) are the topmost slots of the plain model's run-time
// stack, the last one on top; everything beneath them is on the machine
// stack. Materialising an item pushes exactly the slot the plain code would
// have pushed, so any operation can fall back to the plain code after
// FlushItems. Registers: values in EAX, EDX, ECX; array offsets in BX and SI;
// ES for a far pointer. EDI is never allocated (it holds the file of a READ
// or WRITE, and under -O2 a loop's variable: codegen/regalloc.h). No item
// lives across a label, a call or a statement.
#pragma once
#include <cstdint>

#include "codegen/encoders.h"
#include "codegen/items.h"
#include "codegen/ops.h"
#include "symbols/types.h"

using TokenOp = uint8_t;   // an operator, as its token kind
using CondCode = uint8_t;  // an x86 condition code (the low nibble of Jcc)

// Per pass, from ResetItems: the state of the optimised flow operations.
void ResetOptFlow();
// Per pass, from ResetItems: no sum is there to take back.
void ResetOffsetSum();

namespace opt {

enum ItemMode : uint8_t { ConstItem, RegItem, MemItem, AddrItem, CondItem, FpuItem };

constexpr uint16_t RegMaskES = 0x100;
constexpr uint16_t ValueRegs = (1 << AX) | (1 << DX) | (1 << CX);
constexpr uint16_t GeneralRegs = ValueRegs | (1 << BX) | (1 << SI);

struct Item {
  ItemMode Mode = ConstItem;
  TypeId Type = 0;      // MemItem: the type of the value in memory
  uint8_t Reg = 0;      // RegItem
  CondCode Cc = 0;      // CondItem: condition code that means TRUE
  // CondItem under -O2: jumps already taken when the value is known to be
  // TRUE or FALSE (lists of codegen/optcond.cpp, -1 for none); the flags
  // decide only where no jump was taken.
  int32_t TrueList = -1, FalseList = -1;
  bool Rounded = true;  // FpuItem: st(0) already holds a single-precision value
  int32_t Value = 0;    // ConstItem
  Operand Op;           // MemItem, AddrItem
};

constexpr int MaxItems = 256;
extern Item Items[MaxItems];
extern int ItemCount;

// Operands are named by their depth from the top, which pushing the items
// beneath them does not change.
inline Item& At(int depth) { return Items[ItemCount - 1 - depth]; }
inline Item& Top(int depth = 0) { return At(depth); }
inline void Drop(int n) { ItemCount -= n; }

// EDX after PopToEDX: a constant not yet loaded, or a register in use.
// EdxDead: EDX holds what SIZEOF dropped. Registers are still chosen as if
// it were held, but an operation that needs EDX may simply take it.
enum EdxState : uint8_t { EdxFree, EdxConst, EdxHeld, EdxDead };
extern EdxState Edx;
extern int32_t EdxValue;

// Data cells of -O code, placed at the start of every pass.
extern int32_t TempCell, TempCell2, CwTruncate, CwNearest;

// Marks item code, so that the emission entry points do not flush the
// items it is working on.
// -O2: a condition's jumps land before an operation emits anything, since
// only the code at its end is on every path; the operations that take the
// jumps over (KeepJumps) are the exception.
extern bool KeepingJumps;
void LowerHeldJumps();
inline bool HoldsJumps() {
  return ItemCount > 0 && Items[ItemCount - 1].Mode == CondItem &&
         (Items[ItemCount - 1].TrueList >= 0 || Items[ItemCount - 1].FalseList >= 0);
}
struct ItemCode {
  ItemCode() {
    if (ItemCodeDepth++ == 0 && !KeepingJumps && HoldsJumps()) LowerHeldJumps();
  }
  ~ItemCode() { --ItemCodeDepth; }
};
struct KeepJumps {
  bool Was = KeepingJumps;
  KeepJumps() { KeepingJumps = true; }
  ~KeepJumps() { KeepingJumps = Was; }
};

uint16_t ItemRegs(const Item& it);
uint16_t UsedRegs();
// The depth of the item in st(0), or -1.
int FpuDepth();
// Materialises the items beneath the top k.
void FlushBelow(int k);
// A register of `allowed` that no item holds; items beneath the top k are
// pushed to find one, keeping one general register spare for materialising.
uint8_t AllocReg(uint16_t allowed, int k, uint16_t alsoFree = 0);
// ES for item i: items beneath the top k that hold it are pushed.
void NeedES(int i, int k);
bool LoadsZeroExtended(TypeId type);
// The code of the last load ToReg made of a value in memory.
extern int32_t LastMemLoadStart, LastMemLoadEnd;
// Loads a value of the type from memory into r32, widened as DerefPtr does.
void LoadMem(uint8_t r, TypeId type, const Operand& o);
// Item i's value in st(0). Only one item is ever there.
void FpuLoad(int i, int k);
// A real operand for an x87 instruction with a memory form: the item is
// left as a memory operand (a constant goes to the data segment).
Operand RealOperand(int i, int k);
// Item i (a value) into a register of `allowed`.
void ToReg(int i, uint16_t allowed, int k);
// At least k items on the item stack: slots of the machine stack are popped
// into value registers beneath the items that are there; the slot that
// comes to depth addrDepth, an address, goes straight to ES and an index
// register when they are free.
void EnsureItems(int k, int addrDepth = -1);
// A condition lives in the flags, which the code for the next item would
// change: it becomes -1/0 in a register first.
void SettleCondition();
void PushItem(const Item& it);
// Item i holds a far pointer value; afterwards it is the address it points to.
void MakeAddr(int i, int k);
// Moves whatever holds register r elsewhere (or pushes items beneath the
// top k) so that r is free for a fixed use; item `keep` may stay there.
void FreeReg(uint8_t r, int k, int keep = -1);

// -O2's conditions as jumps (optcond.cpp).
// Whether the CondItem has jumps pending.
bool HasJumps(const Item& it);
// A CondItem's value, -1 or 0, into r (its flags and its jumps; nothing else
// is read, the flags are lost).
void EmitCondValue(const Item& it, uint8_t r);
// Lands the jumps of a list here and empties it.
void LandJumps(int32_t& list);
// IF, WHILE: after the forward jump at pos was emitted for the condition's
// flags: its TRUE jumps land here, its FALSE jumps go where pos goes.
void JoinConditionJumps(int32_t pos, Item& cond);
// UNTIL: after the jump back to s: the FALSE jumps go back there too, the
// TRUE jumps land here.
void UntilConditionJumps(int32_t s, Item& cond);

inline uint16_t Wrap16(int32_t v) { return static_cast<uint16_t>(v); }
inline void AddDisp(Operand& o, int32_t d) {
  o.Disp = o.Absolute ? Wrap16(o.Disp + d) : static_cast<int16_t>(Wrap16(o.Disp + d));
}
inline bool IsReal(TypeId type) { return TypeTable[type].Kind == RealKind; }
inline bool IsMem4(const Item& it) { return it.Mode == MemItem && TypeSize(it.Type) == 4; }
CondCode SignedCc(TokenOp op);
CondCode UnsignedCc(TokenOp op);
// The condition with its operands exchanged.
CondCode SwapCc(CondCode cc);
bool CcHolds(CondCode cc, int32_t a, int32_t b);
Operand CounterOperand(int32_t address, uint8_t scope);

}  // namespace opt
