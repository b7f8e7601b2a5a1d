// The type table: every type is one entry, named by its one-byte index.
#pragma once
#include <cstdint>

#include "scanner/tokens.h"
#include "symbols/handles.h"

enum TypeKind : uint8_t {
  UntypedKind = 1, IntegerKind, SmallIntKind, ShortIntKind, CharKind, BooleanKind,
  RealKind, PointerKind, TextKind, ArrayKind, RecordKind, SubrangeKind, EnumKind, SetKind,
  FileKind,  // FILE OF BaseType, or untyped FILE with BaseType 0
  ForwardKind = 101
};

// The built-in entries.
enum : uint8_t {
  UntypedType = 1, IntegerType, SmallIntType, ShortIntType, CharType, BooleanType,
  RealType, PointerType, TextType, StringType, StringIndexType
};

constexpr int MaxTypes = 255;   // a TypeIndex is one byte
constexpr int MaxFields = 128;

struct FieldEntry {
  ShortName Name;
  uint8_t DataType = 0;
  int32_t Offset = 0;
};

struct TypeEntry {
  BlockId Block = 0;
  uint8_t Kind = 0;
  uint8_t BaseType = 0;   // pointer, array, subrange, set (the element type)
  uint8_t IndexType = 0;  // array
  // subrange: the bounds; enumeration: 0 and the last ordinal; set: the
  // first and last byte of the element bit map that the set stores
  int32_t Low = 0, High = 0;
  int32_t NumFields = 0;      // record
  FieldEntry* Fields[MaxFields + 1] = {};  // slots 1..NumFields
  ShortName TypeIdentName;    // forward placeholder
  int64_t Size = -1;          // array, record: the size once known, else -1
  uint8_t Width = 0;          // subrange: 1 or 2 for BYTE and WORD (unsigned), else 0: 4 bytes
  bool Open = false;          // array: an open array parameter's, indexed 0..HIGH at run time
};

extern TypeEntry TypeTable[512 + 1];
extern int32_t NumTypes;
// Before each pass: an empty table.
void ResetTypes();

uint8_t NewType(uint8_t kind);
// Sizes are 64-bit so that huge arrays reach the data-size limits intact.
int64_t TypeSize(uint8_t type);
// Offsets within an object are 16 bits: a declared type may not be larger.
void CheckTypeSize(uint8_t type);
int32_t LowBound(uint8_t type);
int32_t HighBound(uint8_t type);
uint8_t CompatibleType(uint8_t left, uint8_t right);
bool ConversionIsPossible(uint8_t source, uint8_t target);
void CheckOperator(uint8_t op, uint8_t type);
void DeclareField(uint8_t recordType, const ShortName& name, uint8_t fieldType);
int GetField(uint8_t recordType, const ShortName& name);
void ReleaseBlockTypes(BlockId block);

// Kind tests shared by the parser.
bool IsIntegerType(uint8_t type);     // integer kinds and their subranges
bool IsOrdinalType(uint8_t type);
bool IsStructuredType(uint8_t type);  // arrays, records and sets: handled by address
bool IsSetType(uint8_t type);
// CHAR, BYTE, WORD and enumerations: loaded with zero extension.
bool LoadsWithoutSign(uint8_t type);
// The type a subrange is taken from (the type itself for others).
uint8_t HostType(uint8_t type);
