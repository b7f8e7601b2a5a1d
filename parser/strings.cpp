#include "parser/strings.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/habits.h"
#include "codegen/ops.h"
#include "source/compilation.h"
#include "symbols/blocks.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace {

constexpr int32_t TempSize = 81;  // a STRING

// Temporaries in use by the statement being compiled, and the most that any
// statement of the block has used.
int TempsInUse = 0;
int TempsMost = 0;
// The program body's temporaries: global variables, made on first use.
std::vector<int32_t> BodyTemps;
// The frame bytes of each routine's temporaries, counted by the first pass.
std::array<int32_t, MaxBlocks + 1> TempBytes{};

void CallUnit(const char* name) { EmitCall(GetIdent(name)); }

}  // namespace

bool IsStringType(uint8_t type) {
  const TypeEntry& t = TypeTable[type];
  return t.Kind == ArrayKind && t.BaseType == CharType && LowBound(t.IndexType) == 0;
}

bool IsCharType(uint8_t type) {
  const TypeEntry& t = TypeTable[type];
  return t.Kind == CharKind || (t.Kind == SubrangeKind && TypeTable[t.BaseType].Kind == CharKind);
}

void BeginStringTemps() {
  TempsInUse = TempsMost = 0;
  if (CurrentBlock() == 1) BodyTemps.clear();
}

void EndStringTemps() {
  if (Pass == 1 && CurrentBlock() != 1) TempBytes[CurrentBlock()] = TempsMost * TempSize;
}

void ReleaseStringTemps() { TempsInUse = 0; }

int32_t StringTempFrameBytes() { return Pass == 1 ? 0 : TempBytes[CurrentBlock()]; }

void PushStringTemp(int temp) {
  if (CurrentBlock() == 1) {
    PushVarPtr(BodyTemps[temp], GlobalScope, 0);
  } else {
    PushVarPtr(static_cast<int32_t>(-(LocalDataSize + int64_t{TempSize} * (temp + 1))), LocalScope, 0);
  }
}

int PushNewStringTemp() {
  int temp = TempsInUse++;
  if (TempsInUse > TempsMost) TempsMost = TempsInUse;
  if (CurrentBlock() == 1) {
    if (temp == static_cast<int>(BodyTemps.size())) {
      BodyTemps.push_back(static_cast<int32_t>(GlobalDataBase + GlobalDataSize));
      GlobalDataSize += TempSize;
      if (GlobalDataBase + GlobalDataSize > 65536) CompileError("Maximum global data size exceeded");
    }
  } else if (LocalDataSize + int64_t{TempSize} * TempsMost > 65536) {
    CompileError("Maximum local data size exceeded");
  }
  PushStringTemp(temp);
  return temp;
}

bool CharLiteralJoins() { return PeekTokenKind() == TokPlus; }

// The slot's low word is the character and a zero: stored into a
// temporary, it is the one-character string.
void CharToString() {
  int temp = PushNewStringTemp();
  SwapSlots();
  Store(SmallIntType);
  PushStringTemp(temp);
}

int BeginJoin(uint8_t left, int ownTemp) {
  if (IsCharType(left)) {
    CharToString();
    return TempsInUse - 1;
  }
  if (ownTemp >= 0) return ownTemp;
  // The destination is made when the right operand is known; its number now.
  return -1;
}

int EndJoin(uint8_t left, uint8_t right, int temp) {
  if (IsCharType(right)) {
    CharToString();
  } else if (!IsStringType(right)) {
    // What the operator said of these operands before strings could be joined.
    uint8_t l = IsCharType(left) ? static_cast<uint8_t>(CharType) : left;
    CheckOperator(TokPlus, CompatibleType(l, right));
    CompileError("Operator is not applicable");
  }
  if (temp < 0) temp = PushNewStringTemp();
  else PushStringTemp(temp);
  CallUnit("_STRCAT");
  PushStringTemp(temp);
  return temp;
}

bool IsStringRelation(uint8_t left, uint8_t right) {
  if (IsStringType(left)) return IsStringType(right) || IsCharType(right);
  return IsCharType(left) && IsStringType(right);
}

void CompareStrings(uint8_t op, uint8_t left, uint8_t right) {
  if (IsCharType(right)) {
    CharToString();
  } else if (IsCharType(left)) {
    // The CHAR beneath comes to the top and the relation turns round.
    SwapSlots();
    CharToString();
    switch (op) {
      case TokLess: op = TokGreater; break;
      case TokLessEq: op = TokGreaterEq; break;
      case TokGreater: op = TokLess; break;
      case TokGreaterEq: op = TokLessEq; break;
      default: break;
    }
  }
  CallUnit("_STRCMP");
  PushFromEDX();
  PushConst(0);
  Relation(op, IntegerType);
}

bool NeedsStringConversion(uint8_t dest, uint8_t source) {
  return dest != source && IsStringType(dest) && (IsStringType(source) || IsCharType(source));
}

void StoreString(uint8_t dest, uint8_t source) {
  if (IsCharType(source)) {
    CharToString();
    if (dest == StringType) {
      CopyBlock(StringType);
      return;
    }
  }
  PushConst(HighBound(TypeTable[dest].IndexType));
  CallUnit("_STRSTORE");
}

bool StartsStringConstant() {
  if (CurrentToken.Kind == TokStringLiteral) return true;
  if (CurrentToken.Kind == TokCharLiteral) return PeekTokenKind() == TokPlus;
  if (CurrentToken.Kind != TokIdent) return false;
  const IdentEntry* e = FindIdent(CurrentToken.Name);
  if (!e || e->Kind != ConstantIdent) return false;
  if (e->DataType == StringType) return true;
  return IsCharType(e->DataType) && PeekTokenKind() == TokPlus;
}

// StringConstant = Part { "+" Part };  Part = StringLiteral | CharLiteral | Constant
void ParseStringConstant(ConstValue& c) {
  std::string text;
  int parts = 0;
  int32_t own = -1;  // where a lone part's characters already lie
  for (;;) {
    own = -1;
    if (CurrentToken.Kind == TokStringLiteral) {
      own = CurrentToken.StrAddress;
      text.append(reinterpret_cast<const char*>(DataBuffer) + own, static_cast<size_t>(CurrentToken.StrLength));
    } else if (CurrentToken.Kind == TokCharLiteral) {
      if (CurrentToken.IntValue & 255) text += static_cast<char>(CurrentToken.IntValue);
    } else {
      if (CurrentToken.Kind != TokIdent) CompileError("Incompatible types");
      const IdentEntry* e = GetIdent(CurrentToken.Name);
      if (e->Kind != ConstantIdent) CompileError("Constant expected but " + e->Name.Str() + " found");
      if (e->DataType == StringType) {
        own = e->Value;
        text += reinterpret_cast<const char*>(DataBuffer) + own;
      } else if (IsCharType(e->DataType)) {
        if (e->Value & 255) text += static_cast<char>(e->Value);
      } else {
        CompileError("Incompatible types");
      }
    }
    NextToken();
    ++parts;
    if (!AcceptToken(TokPlus)) break;
  }
  // Cut at the first zero and at 80 characters, as a join at run time.
  text = text.substr(0, std::strlen(text.c_str()));
  if (text.size() > 80) text.resize(80);
  c.DataType = StringType;
  c.Value = parts == 1 && own >= 0 ? own : PlaceData(text.data(), static_cast<int32_t>(text.size()));
}

void CopyStringParameter(int32_t local, int32_t param) {
  PushVarPtr(local, LocalScope, 0);
  PushVarPtr(param, LocalScope, 0);
  DerefPtr(PointerType);
  PushConst(80);
  CallUnit("_STRSTORE");
}
