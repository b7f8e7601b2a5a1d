// Sets: SET OF types, constructors, the set operators, IN, and the
// conversions between the bit maps of set types.
//
// A set of elements lo..hi (ordinals within 0..255; FALSE and TRUE count
// as 0 and 1) stores the bytes lo DIV 8 .. hi DIV 8 of the bit map of the
// values 0..255: bit v AND 7 of byte v DIV 8. Its type's Low and High are
// those byte numbers. A constructor or an operation gives a set of the
// whole host type of its elements (the set of all CHAR, of all of an
// enumeration, of all of 0..255 for integers), built in a temporary; a
// constructor of constants only is data. Whole-set operations are loops
// over the bytes, emitted in place, after operands of other bytes have been
// copied to the result's; with -C, a set stored or passed into a type of
// fewer elements goes through a routine of the system unit that also tells
// whether it left any out, given each set's address and a word describing
// its bytes: Low + 32 * High.
#include <array>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/checks.h"
#include "codegen/ops.h"
#include "codegen/sets.h"
#include "source/compilation.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace {

using BitMap = std::array<uint8_t, 32>;

bool IsBooleanElement(uint8_t type) { return TypeTable[HostType(type)].Kind == BooleanKind; }

// The bit numbers of an ordinal type's values.
void ElementRange(uint8_t type, int32_t& lo, int32_t& hi) {
  if (IsBooleanElement(type)) {
    lo = 0;
    hi = 1;
  } else {
    lo = LowBound(type);
    hi = HighBound(type);
  }
}

// The same within 0..255: the values a set of that type can hold.
void ClippedRange(uint8_t type, int32_t& lo, int32_t& hi) {
  ElementRange(type, lo, hi);
  if (lo < 0) lo = 0;
  if (hi > 255) hi = 255;
}

// The bit number of a constant element.
int32_t ElementBit(uint8_t type, int32_t value) { return IsBooleanElement(type) ? -value : value; }

int32_t Describe(uint8_t set) { return TypeTable[set].Low + 32 * TypeTable[set].High; }

// The set of a whole host type (0: the type of []), made once per block
// that needs it; the entry is checked again since types are released and
// their indexes reused.
uint8_t WholeSetOf(uint8_t host) {
  static uint8_t Cache[512 + 1];
  int32_t lo = 0, hi = 0;
  if (host) ClippedRange(host, lo, hi);
  uint8_t t = Cache[host];
  if (t && t <= NumTypes) {
    const TypeEntry& e = TypeTable[t];
    if (e.Kind == SetKind && e.BaseType == host && e.Low == lo / 8 && e.High == hi / 8) return t;
  }
  t = NewType(SetKind);
  TypeTable[t].BaseType = host;
  TypeTable[t].Low = lo / 8;
  TypeTable[t].High = hi / 8;
  TypeTable[t].Block = CurrentBlock();
  Cache[host] = t;
  return t;
}

uint8_t ElementType(uint8_t set) { return TypeTable[set].BaseType; }

// Whether two set types store the same bytes of the bit map.
bool SameBytes(uint8_t a, uint8_t b) { return TypeTable[a].Low == TypeTable[b].Low && TypeTable[a].High == TypeTable[b].High; }

// Whether the constructor element that starts here (up to the "," or "]"
// that ends it) names constants only.
bool ElementIsConstant() {
  int depth = 0;
  uint8_t previous = TokNone;
  for (size_t i = 0;; ++i) {
    const Token& t = i == 0 ? CurrentToken : PeekToken(i);
    // A sign right after an operator (x DIV -2) is for the run-time parser.
    if ((t.Kind == TokMinus || t.Kind == TokPlus) && (IsMulOperator(previous) || IsAddOperator(previous)))
      return false;
    previous = t.Kind;
    switch (t.Kind) {
      case TokLParen: case TokLBracket: ++depth; break;
      case TokRParen: case TokRBracket:
        if (depth-- == 0) return true;
        break;
      case TokComma:
        if (depth == 0) return true;
        break;
      case TokIdent: {
        if (IsWithField(t.Name)) return false;
        const IdentEntry* e = FindIdent(t.Name);
        if (!e || e->Kind != ConstantIdent) return false;
        break;
      }
      case TokIntNumber: case TokCharLiteral: case TokRange: case TokPlus: case TokMinus:
      case TokMul: case TokDiv: case TokMod: case TokAnd: case TokOr: case TokXor: case TokNot:
      case TokShl: case TokShr: case TokLess: case TokLessEq: case TokNotEq: case TokEq:
      case TokGreater: case TokGreaterEq:
        break;
      default:
        return false;
    }
  }
}

// One constant element or range into the map; element is the element
// type so far (0 before the first).
void FoldElement(BitMap& map, uint8_t& element) {
  ConstValue low, high;
  ParseConstExpression(low);
  high = low;
  if (AcceptToken(TokRange)) ParseConstExpression(high);
  if (!IsOrdinalType(low.DataType)) CompileError("Ordinal type expected");
  CompatibleType(low.DataType, high.DataType);
  if (element) CompatibleType(element, low.DataType);
  else element = low.DataType;
  int32_t lo = ElementBit(low.DataType, low.Value), hi = ElementBit(low.DataType, high.Value);
  if (lo > hi) return;
  if (lo < 0 || hi > 255) CompileError("Constant out of range");
  for (int32_t v = lo; v <= hi; ++v) map[v / 8] = static_cast<uint8_t>(map[v / 8] | (1 << (v % 8)));
}

int32_t PlaceMap(const BitMap& map, uint8_t set) {
  const TypeEntry& t = TypeTable[set];
  return PlaceData(reinterpret_cast<const char*>(map.data() + t.Low), t.High - t.Low + 1);
}

void CallSystem(const char* name) { EmitCall(GetIdent(name)); }

}  // namespace

namespace {

// The elements a set of that type can hold.
void SetRange(uint8_t set, int32_t& lo, int32_t& hi) {
  lo = 0;
  hi = -1;
  if (TypeTable[set].BaseType) ClippedRange(TypeTable[set].BaseType, lo, hi);
}

// Whether a set of type source is already a set of type dest, bit for bit.
bool StoresAlike(uint8_t dest, uint8_t source) {
  const TypeEntry &d = TypeTable[dest], &s = TypeTable[source];
  int32_t dlo, dhi, slo, shi;
  SetRange(dest, dlo, dhi);
  SetRange(source, slo, shi);
  return d.Low == s.Low && d.High == s.High && (slo > shi || (slo >= dlo && shi <= dhi));
}

// The masks of the first and last byte that a set of the type stores:
// the bits of its elements.
void Masks(uint8_t set, uint8_t& first, uint8_t& last) {
  int32_t lo, hi;
  SetRange(set, lo, hi);
  const TypeEntry& t = TypeTable[set];
  if (lo > hi) {
    first = last = 0;
    return;
  }
  first = static_cast<uint8_t>(0xFF << (lo - t.Low * 8));
  last = static_cast<uint8_t>(0xFF >> (7 - (hi - t.High * 8)));
}

// The set at the stack slot depth as a copy with the bytes of type to.
void Widen(int depth, uint8_t from, uint8_t to) {
  uint8_t scope;
  int32_t temp = AllocateTemp(32, scope);
  const TypeEntry &f = TypeTable[from], &t = TypeTable[to];
  SetResize(depth, f.Low, f.High, t.Low, t.High, temp, scope, 0xFF, 0xFF);
}

// After _SETCONV or _SETSTORE: with -C, elements left out are error 201.
void CheckConverted() {
  if (!ChecksActive()) return;
  // The result goes to a scratch temporary, which leaves EDX free.
  uint8_t scope;
  int32_t scratch = AllocateTemp(4, scope);
  PushVarPtr(scratch, scope, 0);
  PushFromEDX();
  CheckRange(0, 0);
  Store(IntegerType);
}

int32_t ElementsOf(uint8_t set) {
  int32_t lo, hi;
  SetRange(set, lo, hi);
  return lo + 256 * hi;
}

}  // namespace

// SetType = SET OF Type
uint8_t CompileSetType() {
  NextToken();
  EatToken(TokOf);
  uint8_t base = CompileType();
  if (!IsOrdinalType(base)) CompileError("Ordinal type expected");
  int32_t lo, hi;
  ElementRange(base, lo, hi);
  if (lo < 0 || hi > 255) CompileError("Set base type out of range");
  uint8_t t = NewType(SetKind);
  TypeTable[t].BaseType = base;
  TypeTable[t].Low = lo / 8;
  TypeTable[t].High = hi / 8;
  TypeTable[t].Block = CurrentBlock();
  return t;
}

// SetConstructor = "[" [ Element { "," Element } ] "]";  Element = Expression [ ".." Expression ]
void CompileSetConstructor(uint8_t& type) {
  NextToken();
  BitMap map{};
  bool anyConstant = false;
  uint8_t element = 0;
  int32_t temp = 0;
  uint8_t scope = 0;
  bool computed = false;
  if (CurrentToken.Kind != TokRBracket) {
    for (;;) {
      if (ElementIsConstant()) {
        FoldElement(map, element);
        anyConstant = true;
      } else {
        if (!computed) {
          // The temporary starts empty; the constants join it at the end.
          temp = AllocateTemp(32, scope);
          PushVarPtr(temp, scope, 0);
          PushConst(32);
          PushConst(0);
          FillMemory();
          computed = true;
        }
        PushVarPtr(temp, scope, 0);
        uint8_t low;
        CompileExpression(low);
        if (!IsOrdinalType(low)) CompileError("Ordinal type expected");
        if (element) CompatibleType(element, low);
        else element = low;
        uint8_t set = WholeSetOf(HostType(element));
        int32_t lo, hi;
        ClippedRange(element, lo, hi);
        bool boolean = IsBooleanElement(element);
        if (AcceptToken(TokRange)) {
          if (!boolean) CheckRange(lo, hi);
          uint8_t high;
          CompileExpression(high);
          CompatibleType(element, high);
          if (!boolean) CheckRange(lo, hi);
          if (boolean) {
            // The bit numbers of both bounds.
            UnaryOp(TokMinus, IntegerType);
            PopToEDX();
            UnaryOp(TokMinus, IntegerType);
            PushFromEDX();
          }
          PushConst(Describe(set));
          CallSystem("_SETRANGE");
        } else {
          if (boolean) UnaryOp(TokMinus, IntegerType);
          else CheckRange(lo, hi);
          SetInclude(TypeTable[set].Low * 8, (TypeTable[set].High - TypeTable[set].Low + 1) * 8);
        }
      }
      if (!AcceptToken(TokComma)) break;
    }
  }
  EatToken(TokRBracket);
  type = WholeSetOf(element ? HostType(element) : 0);
  if (!computed) {
    PushVarPtr(PlaceMap(map, type), GlobalScope, 0);
    return;
  }
  if (anyConstant) {
    PushVarPtr(temp, scope, 0);
    PushVarPtr(PlaceMap(map, type), GlobalScope, 0);
    SetCombine(TokPlus, static_cast<int32_t>(TypeSize(type)), temp, scope);
  }
  PushVarPtr(temp, scope, 0);
}

uint8_t CompileSetOperation(uint8_t op, uint8_t left, uint8_t right) {
  if (!IsSetType(left) || !IsSetType(right)) CompileError("Incompatible types");
  CompatibleType(left, right);
  if (op != TokPlus && op != TokMinus && op != TokMul) CompileError("Operator is not applicable");
  uint8_t element = ElementType(left) ? ElementType(left) : ElementType(right);
  uint8_t result = WholeSetOf(element ? HostType(element) : 0);
  // Of two sets that store the same bytes, the result can keep the type of
  // one whose elements it cannot leave: the left one's for "-" and "*",
  // for "+" the one whose elements include the other's.
  if (SameBytes(left, right) && ElementType(left) && ElementType(right)) {
    int32_t llo, lhi, rlo, rhi;
    SetRange(left, llo, lhi);
    SetRange(right, rlo, rhi);
    if (op != TokPlus || (rlo >= llo && rhi <= lhi)) result = left;
    else if (llo >= rlo && lhi <= rhi) result = right;
  }
  uint8_t scope;
  int32_t temp = AllocateTemp(32, scope);
  // Operands of other bytes are copied to the result's bytes first.
  if (!SameBytes(left, result)) Widen(1, left, result);
  if (!SameBytes(right, result)) Widen(0, right, result);
  SetCombine(op, static_cast<int32_t>(TypeSize(result)), temp, scope);
  PushVarPtr(temp, scope, 0);
  return result;
}

void PrepareInElement(uint8_t type) {
  if (IsOrdinalType(type) && IsBooleanElement(type)) UnaryOp(TokMinus, IntegerType);
}

void CompileSetRelation(uint8_t op, uint8_t left, uint8_t right) {
  if (op == TokIdent) {  // IN
    if (!IsOrdinalType(left)) CompileError("Ordinal type expected");
    if (!IsSetType(right)) CompileError("Incompatible types");
    const TypeEntry& s = TypeTable[right];
    int32_t lo = 0, hi = -1;
    if (s.BaseType) {
      CompatibleType(left, s.BaseType);
      ClippedRange(s.BaseType, lo, hi);
    }
    // An element outside the set's type is not in it.
    SetIn(lo, hi - lo + 1, lo - s.Low * 8);
    return;
  }
  if (!IsSetType(left) || !IsSetType(right)) CompileError("Incompatible types");
  CompatibleType(left, right);
  if (op != TokEq && op != TokNotEq && op != TokLessEq && op != TokGreaterEq)
    CompileError("Operator is not applicable");
  if (!SameBytes(left, right)) {
    uint8_t element = ElementType(left) ? ElementType(left) : ElementType(right);
    uint8_t whole = WholeSetOf(element ? HostType(element) : 0);
    if (!SameBytes(left, whole)) Widen(1, left, whole);
    if (!SameBytes(right, whole)) Widen(0, right, whole);
    left = whole;
  }
  SetCompare(op, static_cast<int32_t>(TypeSize(left)));
}

void StoreSet(uint8_t dest, uint8_t source) {
  if (StoresAlike(dest, source)) {
    CopyBlock(dest);
    return;
  }
  if (!ChecksActive()) {
    uint8_t first, last;
    Masks(dest, first, last);
    const TypeEntry &d = TypeTable[dest], &s = TypeTable[source];
    SetStoreResized(s.Low, s.High, d.Low, d.High, first, last);
    return;
  }
  PushConst(Describe(dest) | Describe(source) << 10);
  PushConst(ElementsOf(dest));
  CallSystem("_SETSTORE");
  CheckConverted();
}

void ConvertSet(uint8_t formal, uint8_t actual) {
  if (StoresAlike(formal, actual)) return;
  uint8_t scope;
  int32_t temp = AllocateTemp(32, scope);
  if (!ChecksActive()) {
    uint8_t first, last;
    Masks(formal, first, last);
    const TypeEntry &f = TypeTable[formal], &a = TypeTable[actual];
    SetResize(0, a.Low, a.High, f.Low, f.High, temp, scope, first, last);
    return;
  }
  PushVarPtr(temp, scope, 0);
  PushConst(Describe(actual) | Describe(formal) << 10);
  PushConst(ElementsOf(formal));
  CallSystem("_SETCONV");
  CheckConverted();
  PushVarPtr(temp, scope, 0);
}

// SetConstant = "[" [ ConstElement { "," ConstElement } ] "]"
int32_t CompileSetConstant(uint8_t& type) {
  EatToken(TokLBracket);
  BitMap map{};
  uint8_t element = 0;
  if (CurrentToken.Kind != TokRBracket) {
    do FoldElement(map, element);
    while (AcceptToken(TokComma));
  }
  EatToken(TokRBracket);
  type = WholeSetOf(element ? HostType(element) : 0);
  const TypeEntry& t = TypeTable[type];
  BeginInitialData(t.High - t.Low + 1);
  for (int32_t b = t.Low; b <= t.High; ++b) InitialScalar(b - t.Low, 1, map[b]);
  return EndInitialData();
}

bool AtInOperator() { return CurrentToken.Kind == TokIdent && CurrentToken.Name == ShortName("IN", 2); }

// SetValue = "[" [ ConstElement { "," ConstElement } ] "]"
void CompileSetValue(uint8_t type, int64_t offset) {
  EatToken(TokLBracket);
  BitMap map{};
  uint8_t element = TypeTable[type].BaseType;
  int32_t lo, hi;
  ElementRange(element, lo, hi);
  if (CurrentToken.Kind != TokRBracket) {
    do {
      // Each element within the set's own type.
      BitMap one{};
      uint8_t t = element;
      FoldElement(one, t);
      for (int32_t v = 0; v < 256; ++v)
        if ((one[v / 8] >> (v % 8)) & 1) {
          if (v < lo || v > hi) CompileError("Constant out of range");
          map[v / 8] = static_cast<uint8_t>(map[v / 8] | (1 << (v % 8)));
        }
    } while (AcceptToken(TokComma));
  }
  EatToken(TokRBracket);
  const TypeEntry& t = TypeTable[type];
  for (int32_t b = t.Low; b <= t.High; ++b) InitialScalar(offset + b - t.Low, 1, map[b]);
}
