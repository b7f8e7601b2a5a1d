// WITH: the records it opens, whose fields its statement names directly.
// Each record's address is computed once and kept in a temporary.
#include <vector>

#include "codegen/ops.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace {

struct OpenRecord {
  uint8_t RecordType;
  int32_t Address;  // of the temporary that holds the record's far pointer
  uint8_t Scope;
};
std::vector<OpenRecord> Open;  // innermost last

// The innermost open record with a field of that name, and the field.
const OpenRecord* FindField(const ShortName& name, int& field) {
  for (auto r = Open.rbegin(); r != Open.rend(); ++r) {
    const TypeEntry& t = TypeTable[r->RecordType];
    for (int i = 1; i <= t.NumFields; ++i)
      if (t.Fields[i]->Name == name) {
        field = i;
        return &*r;
      }
  }
  return nullptr;
}

}  // namespace

bool IsWithField(const ShortName& name) {
  if (Open.empty()) return false;
  int field;
  return FindField(name, field) != nullptr;
}

void PushWithField(const ShortName& name, uint8_t& type) {
  int field = 0;
  const OpenRecord* r = FindField(name, field);
  PushVarPtr(r->Address, r->Scope, 0);
  DerefPtr(PointerType);
  SelectField(r->RecordType, field);
  type = TypeTable[r->RecordType].Fields[field]->DataType;
}

// WithStatement = WITH Designator { "," Designator } DO Statement
void CompileWith() {
  // The records close again when the statement ends, also after an error.
  struct Close {
    size_t Count;
    ~Close() { Open.resize(Count); }
  } close{Open.size()};
  do {
    NextToken();
    uint8_t scope;
    int32_t address = AllocateTemp(4, scope);
    PushVarPtr(address, scope, 0);
    uint8_t type;
    CompileDesignator(type);
    if (TypeTable[type].Kind != RecordKind) CompileError("Record expected");
    Store(PointerType);
    Open.push_back({type, address, scope});
  } while (CurrentToken.Kind == TokComma);
  EatToken(TokDo);
  CompileStatement();
}
