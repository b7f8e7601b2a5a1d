/*
 * Builds the type of an open array parameter and compiles the passing of an array to one. The type
 * is an array marked Open whose index range is only a placeholder, so the real bound travels as a
 * separate value pushed after the address. PushOpenHigh reads that bound back through a derived
 * name, also when a routine hands its open array on to another.
 */
#include "parser/openarrays.h"

#include <climits>
#include <cstring>

#include "codegen/ops.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "source/diagnostics.h"
#include "symbols/blocks.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

bool IsOpenArray(uint8_t type) { return TypeTable[type].Kind == ArrayKind && TypeTable[type].Open; }

// OpenArray = ARRAY OF TypeIdent
uint8_t CompileOpenArrayType() {
  NextToken();
  EatToken(TokOf);
  CheckIdent();
  IdentEntry* e = GetIdent(CurrentToken.Name);
  if (e->Kind != TypeIdent) CompileError("Type name expected");
  NextToken();
  // The index runs as far as any array can: the bounds are the caller's.
  uint8_t index = NewType(SubrangeKind);
  TypeTable[index].BaseType = IntegerType;
  TypeTable[index].Low = 0;
  TypeTable[index].High = INT_MAX;
  TypeTable[index].Block = CurrentBlock();
  uint8_t a = NewType(ArrayKind);
  TypeTable[a].BaseType = e->DataType;
  TypeTable[a].IndexType = index;
  TypeTable[a].Open = true;
  TypeTable[a].Block = CurrentBlock();
  return a;
}

ShortName OpenHighName(const ShortName& array) {
  // No identifier starts with "^", so the name cannot clash with a declared one. The buffer takes
  // 16 characters after it and no closing zero, as the length is passed along.
  char name[17] = "^";
  std::memcpy(name + 1, array.Chars, array.Len);
  return ShortName(name, array.Len + 1u);
}

void PushOpenHigh(const ShortName& array) {
  IdentEntry* h = GetIdent(OpenHighName(array));
  // The level difference lets a nested routine reach the bound of an enclosing one.
  PushVarPtr(h->Value, h->Scope, static_cast<uint8_t>(BlockStackTop - h->NestingLevel));
  DerefPtr(IntegerType);
}

// OpenActual = Designator | StringLiteral | CharLiteral (the last two for an ARRAY OF CHAR)
void PassOpenArray(const ParamEntry* formal) {
  if ((CurrentToken.Kind == TokStringLiteral || CurrentToken.Kind == TokCharLiteral) &&
      TypeTable[formal->DataType].BaseType == CharType) {
    // A literal's characters, HIGH the last of them (its zero follows).
    int32_t length = CurrentToken.Kind == TokCharLiteral ? 1 : CurrentToken.StrLength;
    if (CurrentToken.Kind == TokCharLiteral) {
      PushCharAsString();
    } else {
      PushVarPtr(CurrentToken.StrAddress, GlobalScope, 0);
      NextToken();
    }
    // 'ABC' gives 2; an empty string gives -1, so a loop from 0 to HIGH does not run.
    PushConst(length - 1);
    return;
  }
  CheckIdent();
  // Saved now, because compiling the designator moves past the name that PushOpenHigh needs.
  ShortName name = CurrentToken.Name;
  uint8_t actual;
  CompileDesignator(actual);
  const TypeEntry& a = TypeTable[actual];
  // Element types must be the same type, not merely compatible.
  if (a.Kind != ArrayKind || a.BaseType != TypeTable[formal->DataType].BaseType)
    CompileError("Incompatible types");
  // An open array's own index bounds say nothing about its size. For a fixed one, ARRAY[5..9]
  // gives 4.
  if (a.Open) PushOpenHigh(name);
  else PushConst(HighBound(a.IndexType) - LowBound(a.IndexType));
}
