// Expressions and designators: code is emitted as each construct is read;
// at compile time an operand is known only by its type.
#include "codegen/buffers.h"
#include "codegen/checks.h"
#include "codegen/ops.h"
#include "parser/files.h"
#include "parser/openarrays.h"
#include "parser/parser.h"
#include "parser/strings.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "source/source.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

#include <bit>

// Compiles expressions and designators in one pass, emitting stack code as tokens are consumed.
// Each level leaves its operand on the run-time stack and reports the type through a reference
// parameter, which the level above uses for promotion, checks and the choice of operation.
// CompileDesignator leaves an address; CompileFactor turns that into a value unless the type is
// structured. Since code cannot be revisited, a conversion of the left operand is emitted after
// the right one, reaching below it on the stack. The nesting counter here is shared with constant
// expressions and initial values.
int ExpressionNesting = 0;
// Counted apart from expressions by CompileStatement, so an expression deep inside nested
// statements still has its full allowance.
int StatementNesting = 0;

namespace {

// Every literal goes into the data segment as it is scanned, in both passes,
// so that pass 2's data ends where pass 1's did.
void PlaceLiteral(Token& literal) { literal.StrAddress = PlaceData(literal.Chars, literal.StrLength); }

}  // namespace

void ResetParser() {
  ExpressionNesting = StatementNesting = 0;
  LiteralHandler = PlaceLiteral;
  ChecksSwitchHandler = SetChecksSwitch;
}

// The declaration promises not to return, which holds only because CompileError does not return
// either.
void NestingGuard::Fail(const char* message) { CompileError(message); }

namespace {

// Promotion and checks after the right operand has been compiled; the
// result type (for a relation only tested).
TypeId PromoteOperands(uint8_t op, TypeId& left, TypeId& right) {
  if (ConversionIsPossible(left, right)) {
    IntToReal(4);
    left = RealType;
  }
  if (ConversionIsPossible(right, left)) {
    IntToReal(0);
    right = RealType;
  }
  if (op == TokDivide && ConversionIsPossible(left, RealType) && ConversionIsPossible(right, RealType)) {
    IntToReal(4);
    IntToReal(0);
    left = right = RealType;
  }
  TypeId result = CompatibleType(left, right);
  CheckOperator(op, IsRelationOperator(op) ? left : result);
  return result;
}

bool IsCastKind(uint8_t k) {
  return k == IntegerKind || k == SmallIntKind || k == ShortIntKind || k == CharKind ||
         k == BooleanKind || k == PointerKind || k == TextKind || k == SubrangeKind || k == EnumKind;
}

void CompileFactor(TypeId& type);

bool IsBooleanType(TypeId type) {
  while (TypeTable[type].Kind == SubrangeKind) type = TypeTable[type].BaseType;
  return TypeTable[type].Kind == BooleanKind;
}

// {$B-} holds in the program's own files; the system unit, the check unit
// and the library modules keep full evaluation whatever the program says.
bool ShortCircuitHere() {
  if (!ShortCircuit) return false;
  const SourceFrame& f = SourceStack[CurrentToken.Depth];
  return !f.Library && f.FileName != "_system.pas" && f.FileName != "_checks.pas";
}

// {$B-}: AND and OR of BOOLEANs whose left operand, on the stack, decides
// the result skip the right one: the result is then FALSE for AND and TRUE
// for OR, and otherwise the right operand.
template <typename Right>
void ShortCircuit(uint8_t op, TypeId& type, Right compileRight) {
  if (op == TokOr) UnaryOp(TokNot, type);
  JumpIfFalse();
  TypeId right;
  compileRight(right);
  CompatibleType(type, right);
  CheckOperator(op, type);
  ElseJump();
  PushConst(op == TokOr ? -1 : 0);
  ResolveJump();
  type = BooleanType;
}

// Term = Factor { MulOp Factor }
void CompileTerm(TypeId& type) {
  CompileFactor(type);
  for (;;) {
    uint8_t op = CurrentToken.Kind;
    if (!IsMulOperator(op)) return;
    NextToken();
    if (op == TokAnd && ShortCircuitHere() && IsBooleanType(type)) {
      ShortCircuit(op, type, [](TypeId& right) { CompileFactor(right); });
      continue;
    }
    // A factor that starts with a constant is that constant: a divisor that
    // cannot be 0 needs no check.
    bool constantDivisor = false;
    if (CurrentToken.Kind == TokIntNumber) {
      constantDivisor = CurrentToken.IntValue != 0;
    } else if (CurrentToken.Kind == TokIdent && !IsWithField(CurrentToken.Name)) {
      const IdentEntry* e = FindIdent(CurrentToken.Name);
      constantDivisor = e && e->Kind == ConstantIdent && e->Value != 0;
    }
    if (op == TokAnd && TypeTable[type].Kind == BooleanKind) BooleanRightOperand(op);
    TypeId right;
    CompileFactor(right);
    if (IsSetType(type) || IsSetType(right)) {
      type = CompileSetOperation(op, type, right);
      continue;
    }
    type = PromoteOperands(op, type, right);
    if ((op == TokDiv || op == TokMod) && !constantDivisor) CheckDivisor();
    BinaryOp(op, type);
  }
}

// SimpleExpression = [ "+" | "-" ] Term { AddOp Term }
void CompileSimpleExpression(TypeId& type) {
  uint8_t sign = CurrentToken.Kind;
  bool hasSign = sign == TokPlus || sign == TokMinus;
  if (hasSign) NextToken();
  CompileTerm(type);
  if (hasSign) {
    if (IsSetType(type)) CompileError("Operator is not applicable");
    CheckOperator(sign, type);
    if (sign == TokMinus) UnaryOp(TokMinus, type);
  }
  int ownTemp = -1;  // the left operand is this string temporary
  for (;;) {
    uint8_t op = CurrentToken.Kind;
    if (!IsAddOperator(op)) return;
    NextToken();
    if (op == TokPlus && (IsStringType(type) || IsCharType(type))) {
      int temp = BeginJoin(type, ownTemp);
      TypeId right;
      CompileTerm(right);
      ownTemp = EndJoin(type, right, temp);
      type = StringType;
      continue;
    }
    if (op == TokOr && ShortCircuitHere() && IsBooleanType(type)) {
      ShortCircuit(op, type, [](TypeId& right) { CompileTerm(right); });
      continue;
    }
    if (op == TokOr && TypeTable[type].Kind == BooleanKind) BooleanRightOperand(op);
    TypeId right;
    CompileTerm(right);
    if (IsSetType(type) || IsSetType(right)) {
      type = CompileSetOperation(op, type, right);
      continue;
    }
    type = PromoteOperands(op, type, right);
    BinaryOp(op, type);
  }
}

// Factor = "(" Expression ")" | "@" Designator | NIL | NOT Factor | ( "+" | "-" ) Factor | Number
//        | CharLiteral | StringLiteral | FunctionCall | Designator | Constant
//        | TypeIdent "(" Expression ")"
void CompileFactor(TypeId& type) {
  NestingGuard guard(ExpressionNesting, "Expression nested too deeply");
  switch (CurrentToken.Kind) {
    case TokLParen:
      NextToken();
      CompileExpression(type);
      EatToken(TokRParen);
      return;
    case TokAddress:
      NextToken();
      CompileDesignator(type);
      type = PointerType;
      return;
    case TokNil:
      PushConst(0);
      type = PointerType;
      NextToken();
      return;
    case TokNot:
      NextToken();
      CompileFactor(type);
      CheckOperator(TokNot, type);
      UnaryOp(TokNot, type);
      return;
    case TokPlus: case TokMinus: {
      // A sign inside a term: a * -b, x DIV -2.
      uint8_t sign = CurrentToken.Kind;
      NextToken();
      CompileFactor(type);
      CheckOperator(sign, type);
      if (sign == TokMinus) UnaryOp(TokMinus, type);
      return;
    }
    case TokIntNumber:
      PushConst(CurrentToken.IntValue);
      type = IntegerType;
      NextToken();
      return;
    case TokRealNumber:
      PushConst(std::bit_cast<int32_t>(CurrentToken.RealValue));
      type = RealType;
      NextToken();
      return;
    case TokCharLiteral:
      PushConst(CurrentToken.IntValue);
      type = CharType;
      NextToken();
      return;
    case TokStringLiteral:
      PushVarPtr(CurrentToken.StrAddress, GlobalScope, 0);
      type = StringType;
      NextToken();
      return;
    case TokLBracket:
      CompileSetConstructor(type);
      return;
    case TokIdent:
      if (IsWithField(CurrentToken.Name)) {
        CompileDesignator(type);
        if (!IsStructuredType(type)) DerefPtr(type);
        return;
      }
      break;
    default:
      CompileError("Expression expected but " + TokenName(CurrentToken) + " found");
  }
  IdentEntry* e = GetIdent(CurrentToken.Name);
  switch (e->Kind) {
    case ProcedureIdent:
      CompileError("Expression expected but procedure " + e->Name.Str() + " found");
    case FunctionIdent:
      if (e->PredefProcNum != 0) {
        CompilePredefinedFunction(e->PredefProcNum, type);
      } else if (CompileUnitFileCall(e, true, type)) {
      } else {
        NextToken();
        CompileActualParameters(e);
        if (IsStructuredType(e->DataType)) {
          // A STRING result goes to a temporary whose address the call takes last.
          int temp = PushNewStringTemp();
          EmitCall(e);
          PushStringTemp(temp);
        } else {
          EmitCall(e);
          PushFromEDX();
        }
        type = e->DataType;
      }
      return;
    case VariableIdent:
      CompileDesignator(type);
      if (!IsStructuredType(type)) DerefPtr(type);
      return;
    case ConstantIdent:
      if (e->DataType == StringType) {
        // A string constant is its literal.
        PushVarPtr(e->Value, GlobalScope, 0);
        type = StringType;
        NextToken();
        return;
      }
      PushConst(TypeTable[e->DataType].Kind == RealKind ? std::bit_cast<int32_t>(e->RealValue) : e->Value);
      type = e->DataType;
      NextToken();
      return;
    default: {  // a typecast
      TypeId target = e->DataType;
      NextToken();
      EatToken(TokLParen);
      TypeId source;
      CompileExpression(source);
      EatToken(TokRParen);
      if (!IsCastKind(TypeTable[target].Kind) || !IsCastKind(TypeTable[source].Kind))
        CompileError("Invalid typecast");
      type = target;
      return;
    }
  }
}

}  // namespace

// Expression = SimpleExpression [ ( RelOp | IN ) SimpleExpression ]
void CompileExpression(TypeId& type) {
  CompileSimpleExpression(type);
  uint8_t op = CurrentToken.Kind;
  bool in = AtInOperator();
  if (!IsRelationOperator(op) && !in) return;
  NextToken();
  if (in) PrepareInElement(type);
  TypeId right;
  CompileSimpleExpression(right);
  if (in || IsSetType(type) || IsSetType(right)) {
    CompileSetRelation(in ? static_cast<uint8_t>(TokIdent) : op, type, right);
    type = BooleanType;
    return;
  }
  if (IsStringRelation(type, right)) {
    CompareStrings(op, type, right);
    type = BooleanType;
    return;
  }
  PromoteOperands(op, type, right);
  type = BooleanType;
  Relation(op, right);
}

// Designator = Ident { "^" | "[" Expression { "," Expression } "]" | "." Ident }
void CompileDesignator(TypeId& type) {
  CheckIdent();
  // Only a parameter is an open array, and a WITH field never.
  IdentEntry* e = nullptr;
  if (IsWithField(CurrentToken.Name)) {
    PushWithField(CurrentToken.Name, type);
  } else {
    e = GetIdent(CurrentToken.Name);
    if (e->Kind != VariableIdent) CompileError("Variable expected but " + CurrentToken.Name.Str() + " found");
    PushVarPtr(e->Value, e->Scope, static_cast<uint8_t>(BlockStackTop - e->NestingLevel));
    type = e->DataType;
    if (e->PassMethod == VarPassing || (e->PassMethod == ConstPassing && IsStructuredType(type)))
      DerefPtr(PointerType);
  }
  NextToken();
  for (;;) {
    if (CurrentToken.Kind == TokCaret) {
      const TypeEntry& t = TypeTable[type];
      if (t.Kind != PointerKind || t.BaseType == UntypedType) CompileError("Typed pointer expected");
      DerefPtr(type);
      CheckNil();
      type = t.BaseType;
      NextToken();
    } else if (CurrentToken.Kind == TokLBracket) {
      do {
        if (TypeTable[type].Kind != ArrayKind) CompileError("Array expected");
        NextToken();
        TypeId index;
        CompileExpression(index);
        CompatibleType(index, TypeTable[type].IndexType);
        TypeId indexType = TypeTable[type].IndexType;
        if (TypeTable[type].Open) {
          // Checked against the HIGH that the caller passed.
          if (ChecksActive()) {
            PushOpenHigh(e->Name);
            CheckIndexAgainst();
          }
        } else {
          CheckRange(LowBound(indexType), HighBound(indexType));
        }
        IndexArray(type);
        type = TypeTable[type].BaseType;
      } while (CurrentToken.Kind == TokComma);
      EatToken(TokRBracket);
    } else if (CurrentToken.Kind == TokPeriod) {
      if (TypeTable[type].Kind != RecordKind) CompileError("Record expected");
      NextToken();
      CheckIdent();
      int field = GetField(type, CurrentToken.Name);
      SelectField(type, field);
      type = TypeTable[type].Fields[field]->DataType;
      NextToken();
    } else {
      return;
    }
  }
}
