#include "symbols/idents.h"

#include <cstring>

#include "driver/driver.h"
#include "codegen/buffers.h"
#include "source/diagnostics.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

IdentEntry* IdentTable = nullptr;
int64_t GlobalDataSize = 0;
int64_t LocalDataSize = 0;
int64_t ParamDataSize = 0;
uint8_t BlockStack[MaxNesting + 1];
int BlockStackTop = 0;

uint16_t IdentHash(const ShortName& name) {
  uint16_t h = 0;
  for (int i = 0; i < name.Len; ++i)
    h = static_cast<uint16_t>(h * 33 + static_cast<unsigned char>(name.Chars[i]));
  return h;
}

IdentEntry* FindIdent(const ShortName& name) {
  uint16_t h = IdentHash(name);
  for (int level = BlockStackTop; level >= 1; --level) {
    uint8_t b = BlockStack[level];
    for (IdentEntry* e = IdentTable; e; e = e->Next)
      if (e->Hash == h && e->Block == b && e->Name == name) return e;
  }
  return nullptr;
}

IdentEntry* GetIdent(const ShortName& name) {
  IdentEntry* e = FindIdent(name);
  if (!e) CompileError("Unknown identifier: " + name.Str());
  return e;
}

IdentEntry* GetIdent(const char* name) { return GetIdent(ShortName(name, std::strlen(name))); }

void DeclareIdent(const ShortName& name, uint8_t kind, int paramCount, uint8_t dataType,
                  uint8_t passMethod, int32_t ordinalValue, float realValue, uint8_t predefNum) {
  IdentEntry* old = FindIdent(name);
  if (old && old->Block == CurrentBlock() && old->PredefProcNum < FirstHideablePredef)
    CompileError("Duplicate identifier: " + name.Str());
  IdentEntry* e = new IdentEntry;
  e->Name = name;
  e->Hash = IdentHash(name);
  e->Next = IdentTable;
  IdentTable = e;
  e->Kind = kind;
  e->Scope = CurrentBlock() == 1 ? GlobalScope : LocalScope;
  e->DataType = dataType;
  e->Block = CurrentBlock();
  e->NestingLevel = static_cast<uint8_t>(BlockStackTop);
  e->PassMethod = passMethod;
  switch (kind) {
    case ConstantIdent:
      if (TypeTable[dataType].Kind == RealKind) e->RealValue = realValue;
      else e->Value = ordinalValue;
      break;
    case VariableIdent:
      if (Pass == 1 || BlockIsReachable[CurrentBlock()]) {
        if (e->Scope == GlobalScope) {
          e->Value = static_cast<int32_t>(GlobalDataBase + GlobalDataSize);
          GlobalDataSize += TypeSize(dataType);
        } else if (paramCount > 0) {
          ParamDataSize += 4;
          e->Value = static_cast<int32_t>(4 * (paramCount + 3) - ParamDataSize);
        } else {
          int64_t s = TypeSize(dataType);
          e->Value = static_cast<int32_t>(-(LocalDataSize + s));
          LocalDataSize += s;
        }
      }
      break;
    case ProcedureIdent: case FunctionIdent:
      if (predefNum != 0) e->PredefProcNum = predefNum;
      else e->Value = CodeSize;
      break;
    default:
      break;
  }
  if (GlobalDataBase + GlobalDataSize > 65536) CompileError("Maximum global data size exceeded");
  if (LocalDataSize > 65536) CompileError("Maximum local data size exceeded");
  if (ParamDataSize > 65536) CompileError("Maximum parameter data size exceeded");
}

void DeclarePlacedVariable(const ShortName& name, uint8_t dataType, int32_t address) {
  // Declared as a constant, which takes no storage, then turned into the
  // variable that lives at its data.
  DeclareIdent(name, ConstantIdent, 0, dataType, ValuePassing, address, 0, 0);
  IdentTable->Kind = VariableIdent;
  IdentTable->Value = address;
  IdentTable->RealValue = 0;
}

void DisposeIdent(IdentEntry* e) {
  if (e->Kind == ProcedureIdent || e->Kind == FunctionIdent) {
    for (int i = 1; i <= e->NumParams; ++i) delete e->Params[i];
    e->NumParams = 0;
  }
  delete e;
}

void RemoveNewestIdent() {
  IdentEntry* e = IdentTable;
  if (!e) return;
  IdentTable = e->Next;
  DisposeIdent(e);
}

void FreeIdentTable() {
  while (IdentTable) RemoveNewestIdent();
}

void ReleaseSymbolTables() {
  FreeIdentTable();
  for (int i = 1; i <= NumTypes; ++i) {
    TypeEntry& t = TypeTable[i];
    if (t.Kind == RecordKind) {
      for (int f = 1; f <= t.NumFields; ++f) delete t.Fields[f];
      t.NumFields = 0;
    }
  }
}
