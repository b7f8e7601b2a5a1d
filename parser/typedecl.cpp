// Type denoters: pointers (with forward placeholders), arrays, records and
// subranges.
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace {

// A subrange counts as an index type here, while its own bounds, parsed by CompileSubrangeType,
// must be of a basic ordinal or enumeration type.
bool IsIndexKind(uint8_t k) {
  return k == IntegerKind || k == SmallIntKind || k == ShortIntKind || k == CharKind ||
         k == BooleanKind || k == SubrangeKind || k == EnumKind;
}

// PointerType = "^" Ident
TypeId CompilePointerType() {
  // The pointed-to type may be named before it is declared. An unknown name gets a ForwardKind
  // entry, and the pointer refers to that entry by its number; ResolveForwardTypes later fills the
  // same entry in place, so the pointer itself needs no change.
  TypeId ptr = NewType(PointerKind);
  NextToken();
  CheckIdent();
  IdentEntry* e = FindIdent(CurrentToken.Name);
  if (!e) {
    TypeId fwd = NewType(ForwardKind);
    TypeTable[fwd].TypeIdentName = CurrentToken.Name;
    // The block is part of the match: only a declaration of this name in the same block completes
    // the placeholder.
    TypeTable[fwd].Block = CurrentBlock();
    TypeTable[ptr].BaseType = fwd;
  } else {
    if (e->Kind != TypeIdent) CompileError("Type name expected");
    TypeTable[ptr].BaseType = e->DataType;
  }
  TypeTable[ptr].Block = CurrentBlock();
  NextToken();
  return ptr;
}

// ArrayType = ARRAY "[" Type { "," Type } "]" OF Type
TypeId CompileArrayType() {
  // Several index types make nested arrays, one entry for each dimension; first is the outermost
  // and the result, last the one that receives the element type.
  NextToken();
  EatToken(TokLBracket);
  TypeId first = 0, last = 0;
  for (;;) {
    TypeId a = NewType(ArrayKind);
    TypeTable[a].Block = CurrentBlock();
    if (!first) first = a;
    last = a;
    TypeId index = CompileType();
    if (!IsIndexKind(TypeTable[index].Kind)) CompileError("Ordinal type expected");
    TypeTable[a].IndexType = index;
    if (CurrentToken.Kind != TokComma) break;
    // The next dimension's entry does not exist yet, but it is the next one made, at the top of
    // the loop. For ARRAY [1..3, 1..4] with the outer array at 20, the subrange 1..3 takes 21 and
    // the inner array 22, which is NumTypes + 1 here. No type may be created between this line and
    // that NewType, and the index type must already be compiled.
    TypeTable[a].BaseType = static_cast<TypeId>(NumTypes + 1);
    NextToken();
  }
  EatToken(TokRBracket);
  EatToken(TokOf);
  TypeId element = CompileType();
  TypeTable[last].BaseType = element;
  // The size can be checked only now that the chain of dimensions reaches its element type.
  CheckTypeSize(first);
  return first;
}

// RecordType = RECORD FieldList { ";" FieldList } [ ";" ] END
// FieldList = Ident { "," Ident } ":" Type
TypeId CompileRecordType() {
  TypeId rec = NewType(RecordKind);
  NextToken();
  TypeTable[rec].NumFields = 0;
  for (;;) {
    // The names of one list wait here, since their type is known only after the colon.
    ShortName names[MaxFields + 1];
    int count = 0;
    for (;;) {
      CheckIdent();
      if (count >= MaxFields) CompileError("Too many fields in a record");
      names[count++] = CurrentToken.Name;
      NextToken();
      if (CurrentToken.Kind != TokComma) break;
      NextToken();
    }
    EatToken(TokColon);
    TypeId fieldType = CompileType();
    for (int i = 0; i < count; ++i) DeclareField(rec, names[i], fieldType);
    if (CurrentToken.Kind != TokSemicolon) break;
    NextToken();
    // A semicolon before END closes the last list instead of starting another one.
    if (CurrentToken.Kind == TokEnd) break;
  }
  EatToken(TokEnd);
  CheckTypeSize(rec);
  TypeTable[rec].Block = CurrentBlock();
  return rec;
}

// Subrange = ConstExpression ".." ConstExpression
TypeId CompileSubrangeType() {
  // Also reached for text that turned out to name no type, such as a constant that begins the
  // lower bound.
  TypeId sub = NewType(SubrangeKind);
  ConstValue low, high;
  auto bound = [](ConstValue& c) {
    ParseConstExpression(c);
    uint8_t k = TypeTable[c.DataType].Kind;
    if (k != IntegerKind && k != SmallIntKind && k != ShortIntKind && k != CharKind &&
        k != BooleanKind && k != EnumKind)
      CompileError("Ordinal type expected");
  };
  bound(low);
  EatToken(TokRange);
  bound(high);
  CompatibleType(low.DataType, high.DataType);
  // Equal bounds are accepted: 5..5 holds one value, 5..4 is refused.
  if (high.Value < low.Value) CompileError("Illegal subrange bounds");
  TypeEntry& t = TypeTable[sub];
  t.Low = low.Value;
  t.High = high.Value;
  t.BaseType = low.DataType;
  t.Block = CurrentBlock();
  return sub;
}

// SizedString = STRING "[" ConstExpression "]": ARRAY [0..n] OF CHAR, at
// most n characters and the zero that ends them.
TypeId CompileSizedString() {
  // The current token is the opening bracket. STRING[10] becomes an array indexed 0..10, so 11
  // elements: ten characters and the ending zero.
  NextToken();
  ConstValue n;
  ParseConstExpression(n);
  CompatibleType(n.DataType, IntegerType);
  if (n.Value < 1 || n.Value > 80) CompileError("String length must lie in 1..80");
  EatToken(TokRBracket);
  TypeId index = NewType(SubrangeKind);
  TypeTable[index].BaseType = IntegerType;
  TypeTable[index].Low = 0;
  TypeTable[index].High = n.Value;
  TypeTable[index].Block = CurrentBlock();
  TypeId a = NewType(ArrayKind);
  TypeTable[a].BaseType = CharType;
  TypeTable[a].IndexType = index;
  TypeTable[a].Block = CurrentBlock();
  return a;
}

// Whether a type holds a file: a file record cannot be stored in a file.
bool HoldsFile(TypeId type) {
  // Pointers are not followed, so a record with a pointer to a file passes. This also ends the
  // recursion for records that point to themselves.
  const TypeEntry& t = TypeTable[type];
  if (t.Kind == TextKind || t.Kind == FileKind) return true;
  if (t.Kind == ArrayKind) return HoldsFile(t.BaseType);
  if (t.Kind == RecordKind)
    for (int i = 1; i <= t.NumFields; ++i)
      if (HoldsFile(t.Fields[i]->DataType)) return true;
  return false;
}

// TypedFile = FILE OF Type, after FILE
TypeId CompileFileType() {
  NextToken();
  TypeId element = CompileType();
  if (HoldsFile(element)) CompileError("Typed files cannot contain files");
  TypeId f = NewType(FileKind);
  TypeTable[f].BaseType = element;
  TypeTable[f].Block = CurrentBlock();
  return f;
}

}  // namespace

// Type = PointerType | ArrayType | RecordType | EnumType | SetType | TypeIdent | SizedString
//      | TypedFile | Subrange
TypeId CompileType() {
  switch (CurrentToken.Kind) {
    case TokCaret: return CompilePointerType();
    case TokArray: return CompileArrayType();
    case TokRecord: return CompileRecordType();
    case TokLParen:
      if (AtEnumType()) return CompileEnumType();
      // Without an enumeration, the parenthesis begins the constant expression of a subrange's
      // lower bound, as in (1+2)..9.
      break;
    default: break;
  }
  if (CurrentToken.Kind == TokIdent) {
    // SET is no reserved word: only where no declaration of that name is visible.
    if (CurrentToken.Name == ShortName("SET", 3) && !FindIdent(CurrentToken.Name)) return CompileSetType();
    IdentEntry* e = GetIdent(CurrentToken.Name);
    // An identifier of another kind is left unread, so that CompileSubrangeType can parse it as
    // the start of a bound.
    if (e->Kind == TypeIdent) {
      NextToken();
      if (e->DataType == StringType && CurrentToken.Kind == TokLBracket) return CompileSizedString();
      // FILE alone stays the predefined type; only a following OF makes a new one.
      if (e->DataType == FileType && CurrentToken.Kind == TokOf) return CompileFileType();
      return e->DataType;
    }
  }
  return CompileSubrangeType();
}

// The whole table is searched, because each pointer to the still unknown name made a placeholder
// of its own. A copied record field keeps its type number, so in Node = RECORD Next: ^Node END the
// copy's Next leads through the same pointer back to the copy.
void ResolveForwardTypes(const ShortName& name, TypeId type) {
  for (int i = 1; i <= NumTypes; ++i) {
    TypeEntry& t = TypeTable[i];
    if (t.Kind != ForwardKind || !(t.TypeIdentName == name) || t.Block != CurrentBlock()) continue;
    const TypeEntry& src = TypeTable[type];
    // The copy stays a type of this block, so that the block's clean-up
    // removes it (and frees its fields) like its other types.
    t.Kind = src.Kind;
    t.BaseType = src.BaseType;
    t.IndexType = src.IndexType;
    t.Low = src.Low;
    t.High = src.High;
    t.Width = src.Width;
    t.TypeIdentName = src.TypeIdentName;
    t.NumFields = 0;
    if (src.Kind == EnumKind) CopyEnumNames(static_cast<uint8_t>(i), type);
    if (src.Kind == RecordKind) {
      // The copy owns its own fields.
      for (int f = 1; f <= src.NumFields; ++f) t.Fields[f] = new FieldEntry(*src.Fields[f]);
      t.NumFields = src.NumFields;
    }
  }
}

// Placeholders of enclosing blocks are passed over, since their names may still be declared there.
// Run it only after the block's declarations had their chance to resolve them.
void CheckForwardTypes() {
  for (int i = 1; i <= NumTypes; ++i) {
    const TypeEntry& t = TypeTable[i];
    if (t.Kind == ForwardKind && t.Block == CurrentBlock())
      CompileError("Unresolved forward reference to type " + t.TypeIdentName.Str());
  }
}
