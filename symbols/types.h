// The type table: every type is one entry, named by its index, a TypeId.
#pragma once
#include <cstdint>
#include <vector>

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

constexpr int MaxTypes = 4095;  // the built-in ones included
constexpr int MaxFields = 128;

struct FieldEntry {
  ShortName Name;
  TypeId DataType = 0;
  int32_t Offset = 0;
};

// A record's fields, slots 1..NumFields: grown as they are declared, so that
// the table of thousands of types holds only the fields there are.
class FieldSlots {
 public:
  FieldEntry*& operator[](int i) {
    if (static_cast<size_t>(i) >= Slots.size()) Slots.resize(static_cast<size_t>(i) + 1);
    return Slots[static_cast<size_t>(i)];
  }
  FieldEntry* operator[](int i) const { return Slots[static_cast<size_t>(i)]; }

 private:
  std::vector<FieldEntry*> Slots;
};

struct TypeEntry {
  BlockId Block = 0;
  uint8_t Kind = 0;
  TypeId BaseType = 0;   // pointer, array, subrange, set (the element type)
  TypeId IndexType = 0;  // array
  // subrange: the bounds; enumeration: 0 and the last ordinal; set: the
  // first and last byte of the element bit map that the set stores
  int32_t Low = 0, High = 0;
  int32_t NumFields = 0;      // record
  FieldSlots Fields;          // record
  ShortName TypeIdentName;    // forward placeholder
  int64_t Size = -1;          // array, record: the size once known, else -1
  uint8_t Width = 0;          // subrange: 1 or 2 for BYTE and WORD (unsigned), else 0: 4 bytes
  bool Open = false;          // array: an open array parameter's, indexed 0..HIGH at run time
};

extern TypeEntry TypeTable[MaxTypes + 1];
extern int32_t NumTypes;
// Before each pass: an empty table.
void ResetTypes();

TypeId NewType(uint8_t kind);
// Sizes are 64-bit so that huge arrays reach the data-size limits intact.
int64_t TypeSize(TypeId type);
// Offsets within an object are 16 bits: a declared type may not be larger.
void CheckTypeSize(TypeId type);
int32_t LowBound(TypeId type);
int32_t HighBound(TypeId type);
TypeId CompatibleType(TypeId left, TypeId right);
bool ConversionIsPossible(TypeId source, TypeId target);
void CheckOperator(uint8_t op, TypeId type);
void DeclareField(TypeId recordType, const ShortName& name, TypeId fieldType);
int GetField(TypeId recordType, const ShortName& name);
void ReleaseBlockTypes(BlockId block);

// Kind tests shared by the parser.
bool IsIntegerType(TypeId type);     // integer kinds and their subranges
bool IsOrdinalType(TypeId type);
bool IsStructuredType(TypeId type);  // arrays, records and sets: handled by address
bool IsSetType(TypeId type);
// CHAR, BYTE, WORD and enumerations: loaded with zero extension.
bool LoadsWithoutSign(TypeId type);
// The type a subrange is taken from (the type itself for others).
TypeId HostType(TypeId type);
