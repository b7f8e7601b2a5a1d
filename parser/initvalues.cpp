// Initial values of variables and typed constants: constant data in the
// shape of the variable's type, placed in the data segment.
#include <bit>
#include <string>

#include "codegen/buffers.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/types.h"

namespace {

// Declared ahead because array elements and record fields are themselves values of any type, so
// the array and record routines call back into it.
void CompileValue(uint8_t type, int64_t offset);

int32_t ConstInteger() {
  ConstValue c;
  ParseConstExpression(c);
  CompatibleType(c.DataType, IntegerType);
  return c.Value;
}

// PointerValue = NIL | PTR "(" ConstExpression "," ConstExpression ")" | ConstExpression
int32_t PointerValue(uint8_t type) {
  if (AcceptToken(TokNil)) return 0;
  // PTR is a predefined identifier, not a token of its own, so it is told by its procedure number;
  // other identifiers go on to the constant expression below.
  if (CurrentToken.Kind == TokIdent) {
    const IdentEntry* e = FindIdent(CurrentToken.Name);
    if (e && e->PredefProcNum == PredefPtr) {
      NextToken();
      EatToken(TokLParen);
      int32_t segment = ConstInteger();
      EatToken(TokComma);
      int32_t offset = ConstInteger();
      EatToken(TokRParen);
      // Segment in the high word, offset in the low: PTR($B800, 10) gives $B800000A. The mask
      // keeps a negative or oversized offset from spilling into the segment.
      return static_cast<int32_t>((static_cast<uint32_t>(segment) << 16) | (offset & 0xFFFF));
    }
  }
  ConstValue c;
  ParseConstExpression(c);
  CompatibleType(type, c.DataType);
  return c.Value;
}

// ScalarValue = ConstExpression, within the bounds of an ordinal type
int32_t ScalarValue(uint8_t type) {
  if (TypeTable[type].Kind == PointerKind) return PointerValue(type);
  ConstValue c;
  ParseConstExpression(c);
  // A REAL is kept as the bits of a single, so the constant is converted before it is stored: 3
  // becomes $40400000. Its type changes with it, so that the check below sees a REAL.
  if (TypeTable[type].Kind == RealKind && ConversionIsPossible(c.DataType, type)) {
    c.Value = std::bit_cast<int32_t>(static_cast<float>(c.Value));
    c.DataType = RealType;
  }
  CompatibleType(type, c.DataType);
  if (IsOrdinalType(type) && (c.Value < LowBound(type) || c.Value > HighBound(type)))
    CompileError("Constant out of range");
  return c.Value;
}

// ArrayValue = "(" Value { "," Value } ")" | StringLiteral (an array of CHAR)
void CompileArrayValue(uint8_t type, int64_t offset) {
  const TypeEntry& a = TypeTable[type];
  // Counted in 64 bits, since an index of 0..2147483647 has one value more than 32 signed bits can
  // hold.
  int64_t count = int64_t{HighBound(a.IndexType)} - LowBound(a.IndexType) + 1;
  bool literal = CurrentToken.Kind == TokStringLiteral || CurrentToken.Kind == TokCharLiteral;
  if (a.BaseType == CharType && CurrentToken.Kind == TokIdent) {
    // A string constant: the characters of its literal.
    const IdentEntry* e = FindIdent(CurrentToken.Name);
    if (e && e->Kind == ConstantIdent && e->DataType == StringType) {
      // The constant's value is the place of its characters in the data buffer; they end at a
      // zero, which is not counted.
      int64_t length = 0;
      while (DataBuffer[e->Value + length] != 0) ++length;
      if (length > count) CompileError("String longer than " + std::to_string(count) + " characters");
      InitialChars(offset, e->Value, static_cast<int32_t>(length));
      NextToken();
      return;
    }
  }
  if (a.BaseType == CharType && literal) {
    // A character literal carries its code in the token and fills just the first element; a string
    // literal refers to characters already placed. A string shorter than the array is accepted.
    if (CurrentToken.Kind == TokCharLiteral) {
      if (CurrentToken.IntValue > 255) CompileError("Constant out of range");
      InitialScalar(offset, 1, CurrentToken.IntValue);
    } else {
      if (CurrentToken.StrLength > count)
        CompileError("String longer than " + std::to_string(count) + " characters");
      InitialChars(offset, CurrentToken.StrAddress, CurrentToken.StrLength);
    }
    NextToken();
    return;
  }
  EatToken(TokLParen);
  int64_t size = TypeSize(a.BaseType), n = 0;
  std::string expected = std::to_string(count) + " values expected but ";
  for (;;) {
    // Tested before the value is compiled, so a surplus is reported as soon as its comma is read:
    // with three elements, (1, 2, 3, 4) stops at the 4.
    if (n == count) CompileError(expected + "more found");
    // Offsets add up through the nesting: in an array of rows of 12 bytes, row 2 starts 24 bytes
    // after the array.
    CompileValue(a.BaseType, offset + n * size);
    ++n;
    if (!AcceptToken(TokComma)) break;
  }
  if (n < count) CompileError(expected + std::to_string(n) + " found");
  EatToken(TokRParen);
}

// RecordValue = "(" Field ":" Value { ";" Field ":" Value } ")", every field in order
void CompileRecordValue(uint8_t type, int64_t offset) {
  const TypeEntry& r = TypeTable[type];
  EatToken(TokLParen);
  // Fields count from 1. The semicolon is read only between two fields, so none may stand before
  // the closing parenthesis.
  for (int i = 1; i <= r.NumFields; ++i) {
    const FieldEntry* f = r.Fields[i];
    if (i > 1) EatToken(TokSemicolon);
    if (CurrentToken.Kind != TokIdent || !(CurrentToken.Name == f->Name)) {
      std::string found = CurrentToken.Kind == TokIdent ? CurrentToken.Name.Str() : TokenName(CurrentToken);
      CompileError("Field " + f->Name.Str() + " expected but " + found + " found");
    }
    NextToken();
    EatToken(TokColon);
    CompileValue(f->DataType, offset + f->Offset);
  }
  EatToken(TokRParen);
}

void CompileValue(uint8_t type, int64_t offset) {
  // Each level of a nested array or record passes through here, which bounds the recursion; the
  // depth is shared with expressions.
  NestingGuard guard(ExpressionNesting, "Expression nested too deeply");
  switch (TypeTable[type].Kind) {
    case ArrayKind: CompileArrayValue(type, offset); break;
    case RecordKind: CompileRecordValue(type, offset); break;
    case SetKind: CompileSetValue(type, offset); break;
    default: InitialScalar(offset, static_cast<int>(TypeSize(type)), ScalarValue(type)); break;
  }
}

}  // namespace

int32_t CompileInitialValue(uint8_t type) {
  // One image is opened for the whole variable, and nested values are written into it at offsets
  // from its start, hence the 0 below.
  BeginInitialData(TypeSize(type));
  CompileValue(type, 0);
  return EndInitialData();
}
