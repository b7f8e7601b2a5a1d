// Enumerated types: the type, its constants, and the table of names that
// WRITE of one of its values reads.
#include <string>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/ops.h"
#include "source/compilation.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace {

// Per type index: the constants' names as written, and where this pass
// placed their table (-1: not yet). A table costs data only once a WRITE
// of the type is compiled.
struct EnumNames {
  std::vector<std::string> Names;
  int32_t Table = -1;
  int32_t TablePass = 0;
  uint32_t Number = 0;
};
EnumNames Enums[MaxTypes + 1];
// Numbers the tables for the data notes of -Ol: every enumeration type
// its own, whatever index it has.
uint32_t TableCount = 0;

}  // namespace

uint32_t EnumTypesNumbered() { return TableCount; }

// Whether "(" starts an enumeration rather than a subrange bound such as
// (N)..5: an identifier followed by "," or by ")" and no operator.
bool AtEnumType() {
  if (PeekToken(1).Kind != TokIdent) return false;
  uint8_t k = PeekToken(2).Kind;
  if (k == TokComma) return true;
  if (k != TokRParen) return false;
  k = PeekToken(3).Kind;
  return k != TokRange && !IsMulOperator(k) && !IsAddOperator(k);
}

// EnumType = "(" Ident { "," Ident } ")"
TypeId CompileEnumType() {
  TypeId type = NewType(EnumKind);
  TypeTable[type].Block = CurrentBlock();
  EnumNames& names = Enums[type];
  names.Names.clear();
  names.Table = -1;
  names.Number = ++TableCount;
  int32_t n = 0;
  do {
    NextToken();
    CheckIdent();
    if (n > 65535) CompileError("Too many enumeration values");
    // Declared at once, so that a later constant of the list already
    // counts as a duplicate of an earlier one.
    DeclareIdent(CurrentToken.Name, ConstantIdent, 0, type, ValuePassing, n, 0, 0);
    names.Names.push_back(CurrentToken.Spelling.Str());
    TypeTable[type].High = n++;
    NextToken();
  } while (CurrentToken.Kind == TokComma);
  TypeTable[type].Low = 0;
  EatToken(TokRParen);
  return type;
}

void CopyEnumNames(TypeId to, TypeId from) {
  Enums[to].Names = Enums[from].Names;
  Enums[to].Table = -1;
  Enums[to].Number = ++TableCount;
}

// The table is the names one after another, each ended by a zero byte, and
// one more zero: the empty name of a value beyond the last.
void PushEnumName(TypeId type) {
  EnumNames& names = Enums[type];
  int32_t length = 0;
  for (const std::string& s : names.Names) length += static_cast<int32_t>(s.size()) + 1;
  // With -Ol a routine left out stores nothing: the table waits for a
  // routine that is kept.
  NoteSharedData(RealKeys + names.Number, length);
  if (DataStored() && (names.Table < 0 || names.TablePass != Pass)) {
    std::string table;
    for (const std::string& s : names.Names) table += s + '\0';
    names.Table = PlaceSharedData(table.data(), length);
    names.TablePass = Pass;
  }
  PushVarPtr(DataStored() ? names.Table : 0, GlobalScope, 0);
  EmitCall(GetIdent("_ENUMNAME"));
  PushFromEDX();
}
