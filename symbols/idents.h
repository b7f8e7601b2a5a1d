// The identifier table: one newest-first list of every visible name, and an
// index from each name to its entries, so that a lookup costs the same in a
// table of ten names as in one of a hundred thousand.
#pragma once
#include <cstdint>

#include "scanner/tokens.h"
#include "symbols/handles.h"

enum IdentKind : uint8_t {
  ConstantIdent = 1, TypeIdent, VariableIdent, ProcedureIdent, FunctionIdent
};
enum Scope : uint8_t { GlobalScope = 1, LocalScope };
enum PassMethod : uint8_t { ValuePassing = 1, ConstPassing, VarPassing };

constexpr int MaxParams = 32;

struct ParamEntry {
  ShortName Name;
  TypeId DataType = 0;
  uint8_t PassMethod = ValuePassing;
};

struct IdentEntry {
  uint8_t Kind = 0;
  ShortName Name;
  int32_t Value = 0;
  float RealValue = 0;
  BlockId Block = 0;
  uint8_t NestingLevel = 0;
  TypeId DataType = 0;
  uint8_t Scope = 0;
  uint8_t PassMethod = ValuePassing;
  uint8_t NumParams = 0;
  ParamEntry* Params[MaxParams + 1] = {};  // slots 1..NumParams
  BlockId ProcAsBlock = 0;
  uint8_t PredefProcNum = 0;
  bool IsUnresolvedForward = false;
  // A routine: the code level of its body (a CodeLevel), which its calls follow.
  uint8_t Level = 0;
  bool Hideable = false;  // a public name of the system unit, which the program may declare again
  uint32_t Hash = 0;
  IdentEntry* Next = nullptr;
  IdentEntry* NextInBucket = nullptr;  // the next older entry of the same index bucket
};

extern IdentEntry* IdentTable;  // the newest entry
// Where global variables begin in the data segment: 0 in pass 1, the
// literals' size of pass 1 in pass 2.
extern int32_t GlobalDataBase;
extern int64_t GlobalDataSize;
extern int64_t LocalDataSize;   // of the block being compiled
extern int64_t ParamDataSize;
// Where the parameters end above the frame: BP+ParamFrameStart holds the last.
extern int32_t ParamFrameStart;

uint32_t IdentHash(const ShortName& name);
IdentEntry* FindIdent(const ShortName& name);
IdentEntry* GetIdent(const ShortName& name);
// The system unit's own entry of a public name, which the program may have
// declared again: the routines the compiler calls for READ and WRITE.
IdentEntry* GetUnitIdent(const char* name);
IdentEntry* GetIdent(const char* name);
void DeclareIdent(const ShortName& name, uint8_t kind, int paramCount, TypeId dataType,
                  uint8_t passMethod, int32_t ordinalValue, float realValue, uint8_t predefNum);
// A global variable whose bytes already lie in the data segment at address.
void DeclarePlacedVariable(const ShortName& name, TypeId dataType, int32_t address);
inline IdentEntry* NewestIdent() { return IdentTable; }
void RemoveNewestIdent();
// A routine's parameter entry, which DisposeIdent of the routine gives back.
ParamEntry* NewParam();
void DisposeIdent(IdentEntry* e);
void FreeIdentTable();
// Before each pass: an empty table and no global storage.
void ResetIdents();
void ReleaseSymbolTables();
