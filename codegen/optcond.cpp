// -O2: AND and OR of conditions as jumps. The left operand, a condition in
// the flags, jumps straight to where the whole value is known (FALSE for
// AND, TRUE for OR) and the right operand is skipped then. The language
// evaluates both operands, so only a right operand that cannot be seen to
// run is skipped: one without a call, a run-time check or a division, as
// the first pass found out (both passes compile the same operators in the
// same order). Jumps of a condition are kept in lists beside its item
// until a conditional statement lands them or its value is needed.
#include <unordered_map>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/peephole.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "symbols/types.h"

using namespace opt;

namespace {

// Every call, check or division so far: a right operand is pure when the
// count did not move while it was compiled.
int64_t SideEffects = 0;

// By operator, in the order both passes meet them: whether its right
// operand was pure in the first pass, and where that operand began (a
// second pass that met another operator there would not skip it).
struct Noted {
  bool Pure = false;
  int64_t Where = -1;
};
std::vector<Noted> PureRight;

int64_t TokenPlace() {
  return (int64_t{CurrentToken.Line} << 24) ^ (int64_t{CurrentToken.Column} << 8) ^ CurrentToken.Depth;
}
int32_t OperatorCount = 0;

struct Pending {
  int32_t Index;
  int64_t Where;
  int64_t EffectsBefore;
  bool Jumped;
  Item Left;  // when Jumped: the left operand's jumps
};
std::vector<Pending> Open;

// The jump lists; an item names one by its index.
std::vector<std::vector<int32_t>> Lists;
// Jumps that go where a statement's forward jump goes, by that jump.
std::unordered_map<int32_t, std::vector<int32_t>> Joined;
// The TRUE and FALSE jumps of the condition of each such statement.
std::unordered_map<int32_t, std::pair<std::vector<int32_t>, std::vector<int32_t>>> JumpsOfCondition;

int32_t NewList() {
  Lists.emplace_back();
  return static_cast<int32_t>(Lists.size()) - 1;
}

void AddJump(int32_t& list, int32_t pos) {
  if (list < 0) list = NewList();
  Lists[static_cast<size_t>(list)].push_back(pos);
}

void Merge(int32_t& into, int32_t& from) {
  if (from < 0) return;
  if (into < 0) {
    into = from;
  } else {
    auto& a = Lists[static_cast<size_t>(into)];
    auto& b = Lists[static_cast<size_t>(from)];
    a.insert(a.end(), b.begin(), b.end());
    b.clear();
  }
  from = -1;
}

bool Empty(int32_t list) { return list < 0 || Lists[static_cast<size_t>(list)].empty(); }

// jcc near with its displacement still open: its position.
int32_t JumpOn(CondCode cc) {
  int32_t pos = CodeSize;
  EmitBytes({0x0F, static_cast<uint8_t>(0x80 + cc), 0x00, 0x00});
  return pos;
}

void PatchTo(int32_t pos, int32_t target) { PatchWord(pos + 2, static_cast<uint16_t>(target - (pos + 4))); }

}  // namespace

void NoteSideEffect() { ++SideEffects; }
int64_t SideEffectCount() { return SideEffects; }

void ConditionJumpsOf(int32_t pos, std::vector<int32_t>& t, std::vector<int32_t>& f) {
  auto j = JumpsOfCondition.find(pos);
  if (j == JumpsOfCondition.end()) {
    t.clear();
    f.clear();
  } else {
    t = j->second.first;
    f = j->second.second;
  }
}

void PatchNearJump(int32_t pos, int32_t target) { PatchTo(pos, target); }

void ResetConditionJumps() {
  OperatorCount = 0;
  Open.clear();
  Lists.clear();
  Joined.clear();
  JumpsOfCondition.clear();
}

namespace opt {

bool KeepingJumps = false;

void LowerHeldJumps() {
  uint8_t r = AllocReg(ValueRegs, 1);
  Item it = Top();
  EmitCondValue(it, r);
  Top() = Item{};
  Top().Mode = RegItem;
  Top().Reg = r;
}

bool HasJumps(const Item& it) { return it.Mode == CondItem && (!Empty(it.TrueList) || !Empty(it.FalseList)); }

void LandJumps(int32_t& list) {
  if (list < 0) return;
  PeepholeBarrier();
  for (int32_t pos : Lists[static_cast<size_t>(list)]) PatchTo(pos, CodeSize);
  Lists[static_cast<size_t>(list)].clear();
  list = -1;
}

void EmitCondValue(const Item& it, uint8_t r) {
  if (!HasJumps(it)) {
    EmitBytes({0x0F, static_cast<uint8_t>(0x90 + it.Cc), static_cast<uint8_t>(0xC0 + r)});  // setcc r8
    EmitBytes({0x66, 0x0F, 0xB6, static_cast<uint8_t>(0xC0 + 9 * r)});                      // movzx r32,r8
    EmitBytes({0x66, 0xF7, static_cast<uint8_t>(0xD8 + r)});                                // neg r32
    return;
  }
  int32_t t = it.TrueList, f = it.FalseList;
  EmitBytes({static_cast<uint8_t>(0x70 + (it.Cc ^ 1)), 0x06});  // j!cc to FALSE
  LandJumps(t);
  EmitBytes({0x66, 0x83, static_cast<uint8_t>(0xC8 + r), 0xFF});  // or r32,-1
  EmitBytes({0xEB, 0x03});                                         // jmp past FALSE
  LandJumps(f);
  EmitBytes({0x66, 0x31, static_cast<uint8_t>(0xC0 + 9 * r)});    // xor r32,r32
  PeepholeBarrier();
}

void JoinConditionJumps(int32_t pos, Item& cond) {
  auto& noted = JumpsOfCondition[pos];
  if (cond.TrueList >= 0) noted.first = Lists[static_cast<size_t>(cond.TrueList)];
  if (cond.FalseList >= 0) noted.second = Lists[static_cast<size_t>(cond.FalseList)];
  LandJumps(cond.TrueList);
  if (cond.FalseList < 0) return;
  auto& j = Joined[pos];
  auto& f = Lists[static_cast<size_t>(cond.FalseList)];
  j.insert(j.end(), f.begin(), f.end());
  f.clear();
  cond.FalseList = -1;
}

void UntilConditionJumps(int32_t s, Item& cond) {
  if (cond.FalseList >= 0) {
    for (int32_t pos : Lists[static_cast<size_t>(cond.FalseList)]) PatchTo(pos, s);
    Lists[static_cast<size_t>(cond.FalseList)].clear();
    cond.FalseList = -1;
  }
  LandJumps(cond.TrueList);
}

}  // namespace opt

void PatchJoinedJumps(int32_t pos, int32_t target) {
  auto j = Joined.find(pos);
  if (j == Joined.end()) return;
  for (int32_t p : j->second) PatchTo(p, target);
  Joined.erase(j);
}

void BooleanRightOperand(uint8_t op) {
  if (!OptimizeMore) return;
  if (OperatorCount == 0 && Pass == 1) PureRight.clear();
  Pending p{OperatorCount++, TokenPlace(), SideEffects, false, Item{}};
  size_t i = static_cast<size_t>(p.Index);
  bool pure = Pass == 2 && i < PureRight.size() && PureRight[i].Pure && PureRight[i].Where == p.Where;
  // Only the condition on the item stack: nothing beneath it can change
  // between a jump and where it lands.
  if (pure && ItemCount == 1 && Top().Mode == CondItem && Edx == EdxFree) {
    KeepJumps keep;
    ItemCode guard;
    p.Left = Top();
    Drop(1);
    p.Jumped = true;
    if (op == TokAnd) {
      AddJump(p.Left.FalseList, JumpOn(p.Left.Cc ^ 1));
      LandJumps(p.Left.TrueList);
    } else {
      AddJump(p.Left.TrueList, JumpOn(p.Left.Cc));
      LandJumps(p.Left.FalseList);
    }
  }
  Open.push_back(p);
}

bool OptBooleanCombine(uint8_t op, TypeId type) {
  if (!OptimizeMore || Open.empty() || (op != TokAnd && op != TokOr) || TypeTable[type].Kind != BooleanKind)
    return false;
  Pending p = Open.back();
  Open.pop_back();
  if (Pass == 1) {
    size_t i = static_cast<size_t>(p.Index);
    if (PureRight.size() <= i) PureRight.resize(i + 1);
    PureRight[i] = Noted{SideEffects == p.EffectsBefore, p.Where};
  }
  if (!p.Jumped) return false;
  KeepJumps keep;
  ItemCode guard;
  EnsureItems(1);
  Item& r = Top();
  if (r.Mode == CondItem) {
    Merge(r.TrueList, p.Left.TrueList);
    Merge(r.FalseList, p.Left.FalseList);
    return true;
  }
  // Any other value: where no jump was taken it is the result (TRUE AND x
  // is x, FALSE OR x is x); where one was, the jump's constant.
  ToReg(0, ValueRegs, 1);
  uint8_t reg = Top().Reg;
  if (op == TokAnd) {
    EmitBytes({0xEB, 0x03});
    LandJumps(p.Left.FalseList);
    EmitBytes({0x66, 0x31, static_cast<uint8_t>(0xC0 + 9 * reg)});  // xor r32,r32
  } else {
    EmitBytes({0xEB, 0x04});
    LandJumps(p.Left.TrueList);
    EmitBytes({0x66, 0x83, static_cast<uint8_t>(0xC8 + reg), 0xFF});  // or r32,-1
  }
  PeepholeBarrier();
  return true;
}
