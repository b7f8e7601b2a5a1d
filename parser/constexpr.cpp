// Constant expressions, folded by the compiler in 32-bit arithmetic.
#include <bit>
#include <cstdint>

#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/types.h"

namespace {

// Evaluates constant expressions while parsing, emitting no code. The parse functions descend by
// precedence, from relation to sum to term to factor, and each leaves its result in the caller's
// ConstValue with the current token just past what it consumed. For a two-operand operator,
// PrepareOperands first brings both sides to a common type, and then Fold or Holds computes the
// result. A ConstValue holds 32 bits whose meaning depends on DataType: for a real they are the
// float's bit pattern, so they must be read through AsReal.
float AsReal(const ConstValue& c) { return std::bit_cast<float>(c.Value); }
void SetReal(ConstValue& c, float f) {
  c.Value = std::bit_cast<int32_t>(f);
  c.DataType = RealType;
}
bool IsRealValue(const ConstValue& c) { return TypeTable[c.DataType].Kind == RealKind; }

// Value must still be an integer here: a second call would convert the float's bit pattern as if
// it were a number. Singles have 24 significant bits, so 16777217 becomes 16777216.
void ToReal(ConstValue& c) { SetReal(c, static_cast<float>(c.Value)); }

// Promotion, compatibility and applicability shared by all two-operand operators.
void PrepareOperands(uint8_t op, ConstValue& left, ConstValue& right, bool keepType) {
  if (ConversionIsPossible(left.DataType, right.DataType)) ToReal(left);
  if (ConversionIsPossible(right.DataType, left.DataType)) ToReal(right);
  // "/" yields a real even for two integers, which the two promotions above leave alone: 1 / 4
  // folds to 0.25.
  if (op == TokDivide && ConversionIsPossible(left.DataType, RealType) &&
      ConversionIsPossible(right.DataType, RealType)) {
    ToReal(left);
    ToReal(right);
  }
  uint8_t result = CompatibleType(left.DataType, right.DataType);
  // A relation passes keepType as false, so left keeps its operand type and the caller can still
  // tell whether to compare as reals.
  if (keepType) left.DataType = result;
  CheckOperator(op, left.DataType);
}

// Relies on PrepareOperands having run: only left's type is tested, and right's bits are read the
// same way. The result replaces left.
void Fold(uint8_t op, ConstValue& left, const ConstValue& right) {
  if (IsRealValue(left)) {
    float a = AsReal(left), b = AsReal(right), r = a;
    switch (op) {
      case TokMul: r = a * b; break;
      case TokPlus: r = a + b; break;
      case TokMinus: r = a - b; break;
      case TokDivide:
        // The comparison also catches negative zero.
        if (b == 0.0f) CompileError("Constant division by zero");
        r = a / b;
        break;
      default: break;
    }
    left.Value = std::bit_cast<int32_t>(r);
    return;
  }
  // Unsigned arithmetic wraps modulo 2^32, where signed overflow would be undefined in C++:
  // 2147483647 + 1 gives -2147483648. DIV and MOD need the signed copies.
  uint32_t a = static_cast<uint32_t>(left.Value), b = static_cast<uint32_t>(right.Value), r = a;
  int32_t sa = left.Value, sb = right.Value;
  switch (op) {
    case TokMul: r = a * b; break;
    case TokPlus: r = a + b; break;
    case TokMinus: r = a - b; break;
    case TokDiv:
      if (sb == 0) CompileError("Constant division by zero");
      // The one quotient that does not fit wraps, as the processor's would.
      r = (sa == INT32_MIN && sb == -1) ? a : static_cast<uint32_t>(sa / sb);
      break;
    case TokMod:
      if (sb == 0) CompileError("Constant division by zero");
      r = (sa == INT32_MIN && sb == -1) ? 0 : static_cast<uint32_t>(sa % sb);
      break;
    case TokAnd: r = a & b; break;
    case TokOr: r = a | b; break;
    case TokXor: r = a ^ b; break;
    // The count is taken modulo 32, since C++ leaves larger shifts undefined: 1 SHL 33 gives 2.
    case TokShl: r = a << (b & 31); break;
    // A logical shift, because a is unsigned: -1 SHR 28 gives 15, not -1.
    case TokShr: r = a >> (b & 31); break;
    default: break;
  }
  left.Value = static_cast<int32_t>(r);
}

// IEEE comparison for singles (unordered: only "<>" holds), signed for the rest.
template <class T>
bool Holds(uint8_t op, T a, T b) {
  switch (op) {
    case TokLess: return a < b;
    case TokLessEq: return a <= b;
    case TokNotEq: return a != b;
    case TokEq: return a == b;
    case TokGreater: return a > b;
    default: return a >= b;
  }
}

void ParseConstSimpleExpression(ConstValue& c);

// Bound = ( LOW | HIGH ) "(" Ident ")", with LOW or HIGH the current token:
// the bound of a type, or of a variable's type, or of an array's index.
void ParseConstBound(uint8_t num, ConstValue& c) {
  NextToken();
  EatToken(TokLParen);
  CheckIdent();
  IdentEntry* e = GetIdent(CurrentToken.Name);
  if (e->Kind != TypeIdent && e->Kind != VariableIdent)
    CompileError("Constant expected but " + e->Name.Str() + " found");
  uint8_t t = e->DataType;
  if (TypeTable[t].Kind == ArrayKind) {
    // An open array has no bound known at compile time; its HIGH comes from the caller at run
    // time.
    if (TypeTable[t].Open) CompileError("Constant expected but " + e->Name.Str() + " found");
    t = TypeTable[t].IndexType;
  }
  if (!IsOrdinalType(t)) CompileError("Ordinal type expected");
  // Read before the loop below strips subranges, which would lose the narrower bounds.
  c.Value = num == PredefLow ? LowBound(t) : HighBound(t);
  while (TypeTable[t].Kind == SubrangeKind) t = TypeTable[t].BaseType;
  // Integer types all widen to IntegerType, so HIGH of a 1..10 subrange is the Integer 10; other
  // ordinals keep their base type.
  c.DataType = IsIntegerType(t) ? static_cast<uint8_t>(IntegerType) : t;
  NextToken();
  EatToken(TokRParen);
}

// ConstFactor = Ident | Number | CharLiteral | "(" ConstExpression ")" | NOT ConstFactor | Bound
void ParseConstFactor(ConstValue& c) {
  // The counter is shared with CompileFactor, and parentheses and NOT both recurse through here.
  NestingGuard guard(ExpressionNesting, "Expression nested too deeply");
  switch (CurrentToken.Kind) {
    case TokIdent: {
      IdentEntry* e = GetIdent(CurrentToken.Name);
      // Tested before the constant check, which would reject these two as functions.
      if (e->Kind == FunctionIdent && (e->PredefProcNum == PredefLow || e->PredefProcNum == PredefHigh)) {
        ParseConstBound(e->PredefProcNum, c);
        break;
      }
      if (e->Kind != ConstantIdent) CompileError("Constant expected but " + e->Name.Str() + " found");
      c.DataType = e->DataType;
      // An identifier keeps a real constant in its own field, so its bits are copied into Value.
      c.Value = TypeTable[e->DataType].Kind == RealKind ? std::bit_cast<int32_t>(e->RealValue) : e->Value;
      NextToken();
      break;
    }
    case TokIntNumber:
      c.Value = CurrentToken.IntValue;
      c.DataType = IntegerType;
      NextToken();
      break;
    case TokRealNumber:
      SetReal(c, CurrentToken.RealValue);
      NextToken();
      break;
    case TokCharLiteral:
      c.Value = CurrentToken.IntValue;
      c.DataType = CharType;
      NextToken();
      break;
    case TokLParen:
      NextToken();
      // Restarts at the lowest precedence, so a parenthesised relation can serve as an operand.
      ParseConstExpression(c);
      EatToken(TokRParen);
      break;
    case TokNot:
      NextToken();
      ParseConstFactor(c);
      c.Value = ~c.Value;
      break;
    default:
      CompileError("Expression expected but " + TokenName(CurrentToken) + " found");
  }
}

// ConstTerm = ConstFactor { MulOp ConstFactor }
void ParseConstTerm(ConstValue& c) {
  ParseConstFactor(c);
  for (;;) {
    uint8_t op = CurrentToken.Kind;
    if (!IsMulOperator(op)) return;
    NextToken();
    ConstValue right;
    ParseConstFactor(right);
    PrepareOperands(op, c, right, true);
    // Folding into c at once makes operators left-associative: 100 DIV 10 DIV 5 gives 2.
    Fold(op, c, right);
  }
}

// ConstSimpleExpression = [ "+" | "-" ] ConstTerm { AddOp ConstTerm }
void ParseConstSimpleExpression(ConstValue& c) {
  uint8_t sign = CurrentToken.Kind;
  if (sign == TokPlus || sign == TokMinus) NextToken();
  ParseConstTerm(c);
  // The sign covers the whole first term but not the sum: -2 * 3 + 10 negates 6, then adds 10,
  // giving 4.
  if (sign == TokPlus || sign == TokMinus) {
    CheckOperator(sign, c.DataType);
    if (sign == TokMinus) {
      if (IsRealValue(c)) c.Value = std::bit_cast<int32_t>(-AsReal(c));
      else c.Value = static_cast<int32_t>(0u - static_cast<uint32_t>(c.Value));
    }
  }
  for (;;) {
    uint8_t op = CurrentToken.Kind;
    if (!IsAddOperator(op)) return;
    NextToken();
    ConstValue right;
    ParseConstTerm(right);
    PrepareOperands(op, c, right, true);
    Fold(op, c, right);
  }
}

}  // namespace

// ConstExpression = ConstSimpleExpression [ RelOp ConstSimpleExpression ]
void ParseConstExpression(ConstValue& c) {
  ParseConstSimpleExpression(c);
  uint8_t op = CurrentToken.Kind;
  // Without a relation the value and type pass through unchanged. At most one relation is read; a
  // second operator is left for the caller.
  if (!IsRelationOperator(op)) return;
  NextToken();
  ConstValue right;
  ParseConstSimpleExpression(right);
  PrepareOperands(op, c, right, false);
  bool r = IsRealValue(c) ? Holds(op, AsReal(c), AsReal(right)) : Holds(op, c.Value, right.Value);
  // TRUE is all bits set, so the bitwise AND, OR and NOT above also work on Booleans.
  c.Value = r ? -1 : 0;
  c.DataType = BooleanType;
}
