/*
 * Keeps types as numbered entries of one table and answers questions about their size, bounds,
 * compatibility, permitted operators and record fields. Entries are added at the top and leave
 * from the top when their block is released, so the table behaves as a stack and ids are reused.
 * Sizes of arrays and records are worked out on first use and stored in the entry. A failed check
 * ends in CompileError, which does not return, so callers get no error result to test.
 */
#include "symbols/types.h"

#include <algorithm>

#include "source/diagnostics.h"

TypeEntry TypeTable[MaxTypes + 1];
int32_t NumTypes = 0;

void ResetTypes() { NumTypes = 0; }

// A slot may have held a released type, so its fields are set afresh; size -1 means not yet worked
// out. Block stays 0 until the caller sets it, and ReleaseBlockTypes stops at such an entry.
TypeId NewType(uint8_t kind) {
  if (NumTypes >= MaxTypes) CompileError("Too many types");
  TypeEntry& t = TypeTable[++NumTypes];
  t.Kind = kind;
  t.Block = 0;
  t.BaseType = t.IndexType = 0;
  t.Low = t.High = 0;
  t.NumFields = 0;
  t.Size = -1;
  t.Width = 0;
  t.Open = false;
  return static_cast<TypeId>(NumTypes);
}

namespace {

// Sizes saturate far beyond any limit rather than overflow.
constexpr int64_t HugeSize = int64_t{1} << 40;

int64_t StructuredSize(const TypeEntry& t) {
  if (t.Kind == ArrayKind) {
    // Counted in 64 bits, because an INTEGER index has 2^32 values.
    int64_t count = static_cast<int64_t>(HighBound(t.IndexType)) - LowBound(t.IndexType) + 1;
    int64_t element = TypeSize(t.BaseType);
    // Dividing avoids an overflowing product, and an element of size 0, such as an empty record,
    // must not be the divisor.
    if (element != 0 && count > HugeSize / element) return HugeSize;
    return count * element;
  }
  int64_t size = 0;
  for (int i = 1; i <= t.NumFields; ++i) size = std::min(size + TypeSize(t.Fields[i]->DataType), HugeSize);
  return size;
}

// Out of line, so that TypeSize, called at almost every operand, saves no
// registers on its way to a size it knows.
[[noreturn, gnu::noinline]] void IllegalType() { CompileError("Illegal type"); }

[[gnu::noinline]] int64_t FirstStructuredSize(TypeEntry& t) {
  t.Size = StructuredSize(t);
  return t.Size;
}

}  // namespace

int64_t TypeSize(TypeId type) {
  TypeEntry& t = TypeTable[type];
  switch (t.Kind) {
    case IntegerKind: case RealKind: case PointerKind: case TextKind: case FileKind:
      return 4;
    case SubrangeKind:
      // Only a subrange with a width is packed; 0..80 without one takes 4 bytes.
      return t.Width ? t.Width : 4;
    case SmallIntKind:
      return 2;
    case ShortIntKind: case CharKind: case BooleanKind:
      return 1;
    case EnumKind:
      return t.High < 256 ? 1 : 2;
    case SetKind:
      return t.High - t.Low + 1;
    case ArrayKind: case RecordKind:
      // Kept once known: recomputing it through nested types at every use
      // takes time exponential in their depth.
      if (t.Size < 0) return FirstStructuredSize(t);
      return t.Size;
    default:
      IllegalType();
  }
}

void CheckTypeSize(TypeId type) {
  if (TypeSize(type) > 0xFFFF) CompileError("Maximum type size exceeded");
}

int32_t LowBound(TypeId type) {
  const TypeEntry& t = TypeTable[type];
  switch (t.Kind) {
    case IntegerKind: return INT32_MIN;
    case SmallIntKind: return -32768;
    case ShortIntKind: return -128;
    case CharKind: return 0;
    // TRUE is -1, so an array indexed by BOOLEAN has 0 - (-1) + 1 = 2 elements.
    case BooleanKind: return -1;
    case SubrangeKind: case EnumKind: return t.Low;
    default: CompileError("Ordinal type expected");
  }
}

int32_t HighBound(TypeId type) {
  const TypeEntry& t = TypeTable[type];
  switch (t.Kind) {
    case IntegerKind: return INT32_MAX;
    case SmallIntKind: return 32767;
    case ShortIntKind: return 127;
    case CharKind: return 255;
    case BooleanKind: return 0;
    case SubrangeKind: case EnumKind: return t.High;
    default: CompileError("Ordinal type expected");
  }
}

namespace {
bool IsIntegerKind(uint8_t k) { return k == IntegerKind || k == SmallIntKind || k == ShortIntKind; }
}  // namespace

// Gives the common type or stops with an error. Equal ids return at once, so two BYTEs stay BYTE,
// while BYTE with INTEGER is reduced to INTEGER. For two different integer kinds the left one
// wins, even when it is the narrower.
TypeId CompatibleType(TypeId left, TypeId right) {
  if (left == right) return left;
  const TypeEntry& l = TypeTable[left];
  const TypeEntry& r = TypeTable[right];
  if (l.Kind == PointerKind && r.Kind == PointerKind &&
      (l.BaseType == UntypedType || r.BaseType == UntypedType))
    return left;
  if (l.Kind == SubrangeKind) return CompatibleType(l.BaseType, right);
  if (r.Kind == SubrangeKind) return CompatibleType(left, r.BaseType);
  if (IsIntegerKind(l.Kind) && IsIntegerKind(r.Kind)) return left;
  if ((l.Kind == BooleanKind && r.Kind == BooleanKind) || (l.Kind == CharKind && r.Kind == CharKind))
    return left;
  // Sets mix when their elements do; the operations convert between bit maps.
  if (l.Kind == SetKind && r.Kind == SetKind) {
    if (l.BaseType == 0 || r.BaseType == 0) return l.BaseType == 0 ? right : left;  // the empty []
    // Called only for its error; the result keeps the left set's type.
    CompatibleType(l.BaseType, r.BaseType);
    return left;
  }
  CompileError("Incompatible types");
}

// Only integers convert, and only to REAL; a REAL source gives false as well.
bool ConversionIsPossible(TypeId source, TypeId target) {
  if (TypeTable[target].Kind != RealKind) return false;
  const TypeEntry& s = TypeTable[source];
  if (IsIntegerKind(s.Kind)) return true;
  return s.Kind == SubrangeKind && IsIntegerKind(TypeTable[s.BaseType].Kind);
}

void CheckOperator(uint8_t op, TypeId type) {
  while (TypeTable[type].Kind == SubrangeKind) type = TypeTable[type].BaseType;
  uint8_t kind = TypeTable[type].Kind;
  // A range test: each token numbered between these two counts as a relation, so the token order
  // matters.
  bool relation = op >= TokLess && op <= TokGreaterEq;
  bool ok = false;
  switch (kind) {
    case IntegerKind: case SmallIntKind: case ShortIntKind:
      ok = relation || op == TokMul || op == TokPlus || op == TokMinus || op == TokAnd ||
           op == TokDiv || op == TokMod || op == TokNot || op == TokOr || op == TokShl ||
           op == TokShr || op == TokXor;
      break;
    case RealKind:
      ok = relation || op == TokMul || op == TokPlus || op == TokMinus || op == TokDivide;
      break;
    case CharKind: case PointerKind: case EnumKind:
      ok = relation;
      break;
    case SetKind:
      ok = op == TokPlus || op == TokMinus || op == TokMul || op == TokEq || op == TokNotEq ||
           op == TokLessEq || op == TokGreaterEq;
      break;
    case BooleanKind:
      ok = relation || op == TokAnd || op == TokNot || op == TokOr || op == TokXor;
      break;
    default:
      break;
  }
  if (!ok) CompileError("Operator is not applicable");
}

void DeclareField(TypeId recordType, const ShortName& name, TypeId fieldType) {
  TypeEntry& t = TypeTable[recordType];
  for (int i = 1; i <= t.NumFields; ++i)
    if (t.Fields[i]->Name == name) CompileError("Duplicate field");
  if (t.NumFields >= MaxFields) CompileError("Too many fields in a record");
  FieldEntry* f = new FieldEntry;
  f->Name = name;
  f->DataType = fieldType;
  // The size so far is the offset, without padding: INTEGER then CHAR gives 0 and 4, and a size of
  // 5. It has to be read before the field is added; for an empty record this call also turns size
  // -1 into 0, which the sum below relies on.
  f->Offset = static_cast<int32_t>(TypeSize(recordType));
  t.Fields[++t.NumFields] = f;
  t.Size = std::min(t.Size + TypeSize(fieldType), HugeSize);
}

int GetField(TypeId recordType, const ShortName& name) {
  const TypeEntry& t = TypeTable[recordType];
  for (int i = 1; i <= t.NumFields; ++i)
    if (t.Fields[i]->Name == name) return i;
  CompileError("Unknown field: " + name.Str());
}

// Pops entries until one belongs to another block, so inner blocks must be released before outer
// ones. A record owns its field entries, which are deleted here.
void ReleaseBlockTypes(BlockId block) {
  while (NumTypes > 0 && TypeTable[NumTypes].Block == block) {
    TypeEntry& t = TypeTable[NumTypes];
    if (t.Kind == RecordKind) {
      for (int i = 1; i <= t.NumFields; ++i) delete t.Fields[i];
      t.NumFields = 0;
    }
    --NumTypes;
  }
}

bool IsIntegerType(TypeId type) {
  const TypeEntry& t = TypeTable[type];
  if (IsIntegerKind(t.Kind)) return true;
  return t.Kind == SubrangeKind && IsIntegerKind(TypeTable[t.BaseType].Kind);
}

bool IsOrdinalType(TypeId type) {
  uint8_t k = TypeTable[type].Kind;
  return IsIntegerKind(k) || k == CharKind || k == BooleanKind || k == SubrangeKind || k == EnumKind;
}

bool IsStructuredType(TypeId type) {
  uint8_t k = TypeTable[type].Kind;
  return k == ArrayKind || k == RecordKind || k == SetKind;
}

bool IsSetType(TypeId type) { return TypeTable[type].Kind == SetKind; }

TypeId HostType(TypeId type) {
  while (TypeTable[type].Kind == SubrangeKind) type = TypeTable[type].BaseType;
  return type;
}

// A BYTE of 255 must not load as -1, so subranges with a width count as unsigned. BOOLEAN is left
// out because its TRUE is -1 and needs the sign.
bool LoadsWithoutSign(TypeId type) {
  const TypeEntry& t = TypeTable[type];
  return t.Kind == CharKind || t.Kind == EnumKind || (t.Kind == SubrangeKind && t.Width != 0);
}
