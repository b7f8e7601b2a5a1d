// The parser: recursive descent without a syntax tree, emitting code as it
// recognises each construct.
#pragma once
#include <cstdint>

#include "symbols/handles.h"

struct IdentEntry;

// A folded constant: the bits of a single when its type is REAL, else a
// two's-complement integer.
struct ConstValue {
  int32_t Value = 0;
  TypeId DataType = 0;
};

void ParseConstExpression(ConstValue& c);

void CompileExpression(TypeId& type);
void CompileDesignator(TypeId& type);

void CompileActualParameters(const IdentEntry* routine);
// A character literal where a STRING is wanted: the address of its one-character string.
void PushCharAsString();
void EmitCall(const IdentEntry* routine);
void CompilePredefinedProcedure(uint8_t num);
void CompilePredefinedFunction(uint8_t num, TypeId& type);

// The initial value of a variable of that type, placed in the data
// segment; its offset there.
int32_t CompileInitialValue(TypeId type);

void CompileStatement();
void CompileStatementList();
void CompileCompoundStatement();
// A block's statement part: a compound statement that EXIT leaves.
// result: the function's RESULT, null for a procedure or the program.
void CompileBody(const IdentEntry* result = nullptr);
void CompileLoopJump(uint8_t num);
void CompileExit();

TypeId CompileType();

// Enumerations (parser/enums.cpp).
bool AtEnumType();
// EnumType = "(" Ident { "," Ident } ")": the type and its constants.
TypeId CompileEnumType();
// Enumeration types numbered so far.
uint32_t EnumTypesNumbered();
void CopyEnumNames(TypeId to, TypeId from);
// The value on top becomes the address of its name, for WRITE.
void PushEnumName(TypeId type);

// Sets (parser/sets.cpp).
// SetType = SET OF Type
TypeId CompileSetType();
// "[" ... "]": the address of the set it builds.
void CompileSetConstructor(TypeId& type);
// op is "+", "-" or "*"; both operands' addresses are on the stack.
TypeId CompileSetOperation(uint8_t op, TypeId left, TypeId right);
// A relation of two sets (or IN, whose left operand is an ordinal value).
void CompileSetRelation(uint8_t op, TypeId left, TypeId right);
// Destination address, source address -> nothing.
void StoreSet(TypeId dest, TypeId source);
// The set on top (of type actual) as the set type formal wants, converted
// into a temporary if their bit maps differ.
void ConvertSet(TypeId formal, TypeId actual);
// CONST Name = [...]: the set's data and, in type, its type.
int32_t CompileSetConstant(TypeId& type);
// The initial value of a set at offset of the image being built.
void CompileSetValue(TypeId type, int64_t offset);
// Whether the identifier IN stands here (IN is no reserved word).
bool AtInOperator();
// The left operand of IN, of that type, is on top: its bit number.
void PrepareInElement(TypeId type);

// WITH (parser/with.cpp).
// WithStatement = WITH Designator { "," Designator } DO Statement
void CompileWith();
// Whether name is a field of a record opened by an enclosing WITH.
bool IsWithField(const struct ShortName& name);
// The address of that field: the start of a designator.
void PushWithField(const struct ShortName& name, TypeId& type);

// Temporaries of the block being compiled (parser/temps.cpp): set values
// and WITH addresses, in the data segment for the program body and below
// the locals for a routine.
struct TempArea {
  int32_t Top = 0, Peak = 0;
};
// Reserves size bytes until the statement being compiled ends; the
// address and scope to reach them.
int32_t AllocateTemp(int32_t size, uint8_t& scope);
// A statement's temporaries are free again once it has been compiled.
class TempScope {
 public:
  TempScope();
  ~TempScope();
  TempScope(const TempScope&) = delete;
  TempScope& operator=(const TempScope&) = delete;

 private:
  int32_t mark_;
};
// The bytes that a routine's frame reserves for its temporaries.
int32_t RoutineTempBytes(BlockId block);
void BeginBlockTemps(TempArea& saved);
void EndBlockTemps(const TempArea& saved, BlockId block);
void ResolveForwardTypes(const struct ShortName& name, TypeId type);
void CheckForwardTypes();

// The declarations after TYPE, up to the first token that is no identifier.
void CompileTypeSection();
void CompileBlock(IdentEntry* routine);

// Capacity of one VAR declaration's or parameter group's name list.
constexpr int MaxNameList = 256;

// Nesting of expressions and of statements, each bounded so that a
// pathological source is refused with a message instead of exhausting the
// compiler's own stack.
constexpr int MaxParseNesting = 1100;

class NestingGuard {
 public:
  NestingGuard(int& depth, const char* message) : depth_(depth) {
    if (++depth_ > MaxParseNesting) Fail(message);
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  [[noreturn]] static void Fail(const char* message);
  int& depth_;
};

extern int ExpressionNesting;
extern int StatementNesting;
// Before each pass.
void ResetParser();
