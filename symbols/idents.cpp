#include "symbols/idents.h"

#include <cstring>
#include <vector>

#include "source/compilation.h"
#include "paths/paths.h"
#include "source/diagnostics.h"
#include "source/source.h"
#include "symbols/blocks.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

IdentEntry* IdentTable = nullptr;
int32_t GlobalDataBase = 0;
int64_t GlobalDataSize = 0;
int64_t LocalDataSize = 0;
int64_t ParamDataSize = 0;
int32_t ParamFrameStart = 12;
BlockId BlockStack[MaxNesting + 1];
int BlockStackTop = 0;

uint32_t IdentHash(const ShortName& name) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < name.Len; ++i) h = (h ^ static_cast<unsigned char>(name.Chars[i])) * 16777619u;
  return h;
}

namespace {

// The index: buckets by the name's hash, each a newest-first chain of
// entries through NextInBucket. Entries only leave from the head of the
// table, and the newest entry of all is the head of its bucket, so
// removing it restores the bucket as it was before the declaration.
std::vector<IdentEntry*> Buckets(1024);
size_t IndexedEntries = 0;

IdentEntry*& BucketOf(uint32_t hash) { return Buckets[hash & (Buckets.size() - 1)]; }

// Entries given back, for the next declarations: every routine's locals
// and parameters come and go, and taking them from the heap each time was
// a good part of an empty program's compile.
// Never destroyed, so that what they hold stays reachable to the end.
std::vector<IdentEntry*>& SpareEntries = *new std::vector<IdentEntry*>;
std::vector<ParamEntry*>& SpareParams = *new std::vector<ParamEntry*>;

IdentEntry* NewEntry() {
  if (SpareEntries.empty()) {
    SpareEntries.reserve(1024);
    return new IdentEntry;
  }
  IdentEntry* e = SpareEntries.back();
  SpareEntries.pop_back();
  *e = IdentEntry{};
  return e;
}

// Twice the buckets, each chain rebuilt in the same newest-first order.
void GrowIndex() {
  std::vector<IdentEntry*> newestFirst;
  newestFirst.reserve(IndexedEntries);
  for (IdentEntry* e = IdentTable; e; e = e->Next) newestFirst.push_back(e);
  Buckets.assign(Buckets.size() * 2, nullptr);
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
    IdentEntry*& head = BucketOf((*it)->Hash);
    (*it)->NextInBucket = head;
    head = *it;
  }
}

// The innermost open level whose block is b, or 0 when b is not open.
int OpenLevel(BlockId b) {
  for (int level = BlockStackTop; level >= 1; --level)
    if (BlockStack[level] == b) return level;
  return 0;
}

}  // namespace

// The entry of the innermost open block that declares the name; within one
// block the newest.
IdentEntry* FindIdent(const ShortName& name) {
  uint32_t h = IdentHash(name);
  IdentEntry* found = nullptr;
  int foundLevel = 0;
  for (IdentEntry* e = BucketOf(h); e; e = e->NextInBucket) {
    if (e->Hash != h || !(e->Name == name)) continue;
    int level = OpenLevel(e->Block);
    if (level > foundLevel) {
      found = e;
      foundLevel = level;
      if (level == BlockStackTop) break;
    }
  }
  return found;
}

IdentEntry* GetUnitIdent(const char* name) {
  ShortName n(name, std::strlen(name));
  uint32_t h = IdentHash(n);
  for (IdentEntry* e = BucketOf(h); e; e = e->NextInBucket)
    if (e->Hash == h && e->Name == n && e->Hideable) return e;
  return GetIdent(n);
}

IdentEntry* GetIdent(const ShortName& name) {
  IdentEntry* e = FindIdent(name);
  if (!e) CompileError("Unknown identifier: " + name.Str());
  return e;
}

IdentEntry* GetIdent(const char* name) { return GetIdent(ShortName(name, std::strlen(name))); }

void DeclareIdent(const ShortName& name, uint8_t kind, int paramCount, TypeId dataType,
                  uint8_t passMethod, int32_t ordinalValue, float realValue, uint8_t predefNum) {
  IdentEntry* old = FindIdent(name);
  // The system unit's public names are the program's to declare again, as a
  // unit's are, so that a routine the unit gains breaks no program.
  bool inUnit = FileNameIs(SourceStack[SourceDepth].FileName, "_system.pas");
  if (old && old->Block == CurrentBlock() && old->PredefProcNum < FirstHideablePredef && !(old->Hideable && !inUnit))
    CompileError("Duplicate identifier: " + name.Str());
  IdentEntry* e = NewEntry();
  e->Name = name;
  e->Hash = IdentHash(name);
  e->Next = IdentTable;
  IdentTable = e;
  IdentEntry*& head = BucketOf(e->Hash);
  e->NextInBucket = head;
  head = e;
  if (++IndexedEntries > Buckets.size()) GrowIndex();
  e->Kind = kind;
  e->Scope = CurrentBlock() == 1 ? GlobalScope : LocalScope;
  e->DataType = dataType;
  e->Hideable = inUnit && name.Chars[0] != '_';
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
          e->Value = static_cast<int32_t>(4 * paramCount + ParamFrameStart - ParamDataSize);
        } else {
          int64_t s = TypeSize(dataType);
          e->Value = static_cast<int32_t>(-(LocalDataSize + s));
          LocalDataSize += s;
        }
      }
      break;
    case ProcedureIdent: case FunctionIdent:
      if (predefNum != 0) e->PredefProcNum = predefNum;
      else e->Value = ordinalValue;  // the routine's code address
      break;
    default:
      break;
  }
  if (GlobalDataBase + GlobalDataSize > 65536) CompileError("Maximum global data size exceeded");
  // A routine's frame (parameters, the 12 bytes of return address, frame
  // link and static link, locals) has to leave the 1 KB that its statements
  // and calls need in the 64 KB stack segment; a larger one could only
  // overrun it.
  if (LocalDataSize + ParamDataSize + 12 + 1024 > 0xFFFE) CompileError("Maximum local data size exceeded");
  if (ParamDataSize > 65536) CompileError("Maximum parameter data size exceeded");
}

void DeclarePlacedVariable(const ShortName& name, TypeId dataType, int32_t address) {
  // Declared as a constant, which takes no storage, then turned into the
  // variable that lives at its data.
  DeclareIdent(name, ConstantIdent, 0, dataType, ValuePassing, address, 0, 0);
  IdentTable->Kind = VariableIdent;
  IdentTable->Value = address;
  IdentTable->RealValue = 0;
}

ParamEntry* NewParam() {
  if (SpareParams.empty()) {
    SpareParams.reserve(256);
    return new ParamEntry;
  }
  ParamEntry* p = SpareParams.back();
  SpareParams.pop_back();
  *p = ParamEntry{};
  return p;
}

void DisposeIdent(IdentEntry* e) {
  if (e->Kind == ProcedureIdent || e->Kind == FunctionIdent) {
    for (int i = 1; i <= e->NumParams; ++i) SpareParams.push_back(e->Params[i]);
    e->NumParams = 0;
  }
  SpareEntries.push_back(e);
}

void RemoveNewestIdent() {
  IdentEntry* e = IdentTable;
  if (!e) return;
  IdentTable = e->Next;
  BucketOf(e->Hash) = e->NextInBucket;
  --IndexedEntries;
  DisposeIdent(e);
}

void FreeIdentTable() {
  while (IdentTable) RemoveNewestIdent();
}

void ResetIdents() {
  FreeIdentTable();
  GlobalDataSize = 0;
}

void ReleaseSymbolTables() {
  FreeIdentTable();
  for (IdentEntry* e : SpareEntries) delete e;
  SpareEntries.clear();
  for (ParamEntry* p : SpareParams) delete p;
  SpareParams.clear();
  for (int i = 1; i <= NumTypes; ++i) {
    TypeEntry& t = TypeTable[i];
    if (t.Kind == RecordKind) {
      for (int f = 1; f <= t.NumFields; ++f) delete t.Fields[f];
      t.NumFields = 0;
    }
  }
}
