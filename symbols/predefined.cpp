/*
 * Fills the type table with the built-in types and then declares the built-in names that refer to
 * them. The types have to come first, because some of their ids are only handed out while the
 * types are being built. Both steps work in the current block, so the program block must already
 * be open. A built-in routine becomes an ordinary identifier entry that carries a number instead
 * of a code address.
 */
#include "symbols/predefined.h"

#include <cstring>

#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

void DeclarePredefinedTypes() {
  // The first ten ids are fixed and each equals its kind number. NewType goes on from 11, so the
  // index type of STRING is 11, BYTE 12, WORD 13 and FILE 14.
  NumTypes = 10;
  for (int i = 1; i <= 10; ++i) {
    TypeTable[i].Kind = static_cast<uint8_t>(i);
    TypeTable[i].Block = 0;
    TypeTable[i].NumFields = 0;
    TypeTable[i].Size = -1;
  }
  // An untyped base lets CompatibleType pair POINTER with any other pointer type.
  TypeTable[PointerType].BaseType = UntypedType;
  TypeId sub = NewType(SubrangeKind);
  TypeTable[sub].BaseType = IntegerType;
  // Bounds 0 to 80 give STRING 81 elements of CHAR.
  TypeTable[sub].Low = 0;
  TypeTable[sub].High = 80;
  TypeTable[sub].Block = CurrentBlock();
  TypeTable[StringType].BaseType = CharType;
  TypeTable[StringType].IndexType = sub;
  // BYTE and WORD: unsigned subranges as wide as their values need.
  for (TypeId* t : {&ByteType, &WordType}) {
    *t = NewType(SubrangeKind);
    TypeTable[*t].BaseType = IntegerType;
    TypeTable[*t].Low = 0;
    TypeTable[*t].High = t == &ByteType ? 255 : 65535;
    // Without a width TypeSize would give 4 bytes, and LoadsWithoutSign would be false.
    TypeTable[*t].Width = t == &ByteType ? 1 : 2;
    TypeTable[*t].Block = CurrentBlock();
  }
  FileType = NewType(FileKind);
  TypeTable[FileType].Block = CurrentBlock();
}

TypeId ByteType, WordType, FileType;

namespace {

struct Predef {
  const char* Name;
  uint8_t Kind;
  TypeId DataType;
  int32_t Value;  // the constant's value or the built-in number
};

// TRUE is -1, in line with the bounds -1 to 0 that LowBound and HighBound give for a boolean.
const Predef Table[] = {
    {"TRUE", ConstantIdent, BooleanType, -1}, {"FALSE", ConstantIdent, BooleanType, 0},
    {"INTEGER", TypeIdent, IntegerType, 0},   {"SMALLINT", TypeIdent, SmallIntType, 0},
    {"SHORTINT", TypeIdent, ShortIntType, 0}, {"CHAR", TypeIdent, CharType, 0},
    {"BOOLEAN", TypeIdent, BooleanType, 0},   {"REAL", TypeIdent, RealType, 0},
    {"POINTER", TypeIdent, PointerType, 0},   {"TEXT", TypeIdent, TextType, 0},
    {"STRING", TypeIdent, StringType, 0},
    {"INC", ProcedureIdent, 0, PredefInc},     {"DEC", ProcedureIdent, 0, PredefDec},
    {"READ", ProcedureIdent, 0, PredefRead},   {"WRITE", ProcedureIdent, 0, PredefWrite},
    {"READLN", ProcedureIdent, 0, PredefReadln}, {"WRITELN", ProcedureIdent, 0, PredefWriteln},
    {"INP", ProcedureIdent, 0, PredefInp},     {"OUTP", ProcedureIdent, 0, PredefOutp},
    {"NEW", ProcedureIdent, 0, PredefNew},     {"DISPOSE", ProcedureIdent, 0, PredefDispose},
    {"HALT", ProcedureIdent, 0, PredefHalt},   {"INTR", ProcedureIdent, 0, PredefIntr},
    {"SIZEOF", FunctionIdent, 0, PredefSizeof}, {"ORD", FunctionIdent, 0, PredefOrd},
    {"CHR", FunctionIdent, 0, PredefChr},      {"PRED", FunctionIdent, 0, PredefPred},
    {"SUCC", FunctionIdent, 0, PredefSucc},    {"ROUND", FunctionIdent, 0, PredefRound},
    {"TRUNC", FunctionIdent, 0, PredefTrunc},  {"ABS", FunctionIdent, 0, PredefAbs},
    {"SQR", FunctionIdent, 0, PredefSqr},      {"SIN", FunctionIdent, 0, PredefSin},
    {"COS", FunctionIdent, 0, PredefCos},      {"ARCTAN", FunctionIdent, 0, PredefArctan},
    {"EXP", FunctionIdent, 0, PredefExp},      {"LN", FunctionIdent, 0, PredefLn},
    {"SQRT", FunctionIdent, 0, PredefSqrt},
    {"EXIT", ProcedureIdent, 0, PredefExit},   {"BREAK", ProcedureIdent, 0, PredefBreak},
    {"CONTINUE", ProcedureIdent, 0, PredefContinue},
    {"FILLCHAR", ProcedureIdent, 0, PredefFillchar}, {"MOVE", ProcedureIdent, 0, PredefMove},
    {"PTR", FunctionIdent, 0, PredefPtr},
    {"LOW", FunctionIdent, 0, PredefLow},      {"HIGH", FunctionIdent, 0, PredefHigh},
    {"ODD", FunctionIdent, 0, PredefOdd},      {"HI", FunctionIdent, 0, PredefHi},
    {"LO", FunctionIdent, 0, PredefLo},        {"SWAP", FunctionIdent, 0, PredefSwap},
    {"UPCASE", FunctionIdent, 0, PredefUpcase}, {"INT", FunctionIdent, 0, PredefInt},
    {"FRAC", FunctionIdent, 0, PredefFrac},
    {"BLOCKREAD", ProcedureIdent, 0, PredefBlockRead}, {"BLOCKWRITE", ProcedureIdent, 0, PredefBlockWrite},
    {"SEEK", ProcedureIdent, 0, PredefSeek},   {"TRUNCATE", ProcedureIdent, 0, PredefTruncate},
    {"ERASE", ProcedureIdent, 0, PredefErase}, {"RENAME", ProcedureIdent, 0, PredefRename},
    {"FILEPOS", FunctionIdent, 0, PredefFilePos}, {"FILESIZE", FunctionIdent, 0, PredefFileSize},
};

}  // namespace

void DeclarePredefinedIdents() {
  for (const Predef& p : Table) {
    ShortName name(p.Name, std::strlen(p.Name));
    bool routine = p.Kind == ProcedureIdent || p.Kind == FunctionIdent;
    // A routine's number goes in as predefNum, since DeclareIdent would store an ordinal value as
    // its code address: INC passes 0 and 1, TRUE passes -1 and 0.
    DeclareIdent(name, p.Kind, 0, p.DataType, ValuePassing, routine ? 0 : p.Value, 0,
                 routine ? static_cast<uint8_t>(p.Value) : 0);
  }
  // These ids are known only once DeclarePredefinedTypes has run, too late for the constant table.
  const struct { const char* Name; TypeId Type; } Types[] = {
      {"BYTE", ByteType}, {"WORD", WordType}, {"LONGINT", IntegerType}, {"FILE", FileType}};
  for (const auto& t : Types) {
    DeclareIdent(ShortName(t.Name, std::strlen(t.Name)), TypeIdent, 0, t.Type, ValuePassing, 0, 0, 0);
    // DeclareIdent keeps a number only for routines, so it is set afterwards. Being above
    // FirstHideablePredef, it lets the program block declare the name again.
    NewestIdent()->PredefProcNum = PredefTypeName;
  }
}
