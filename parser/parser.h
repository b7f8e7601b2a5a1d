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
void CompileBody();
void CompileLoopJump(uint8_t num);
void CompileExit();

TypeId CompileType();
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
