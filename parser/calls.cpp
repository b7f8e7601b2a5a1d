// Calls of declared routines with their actual parameters, and the built-in
// procedures and functions.
#include <cstring>

#include "codegen/buffers.h"
#include "codegen/checks.h"
#include "codegen/habits.h"
#include "codegen/ops.h"
#include "parser/files.h"
#include "parser/parser.h"
#include "parser/openarrays.h"
#include "parser/strings.h"
#include "parser/uses.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/blocks.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace {

bool PassedByReference(const ParamEntry* p) {
  return p->PassMethod == VarPassing || (p->PassMethod == ConstPassing && IsStructuredType(p->DataType));
}

}  // namespace

// Pushes the address of a one-character string for a character literal,
// storing its character first when it was written as a code.
void PushCharAsString() {
  int32_t address = CurrentToken.StrAddress;
  if (CurrentToken.FromCode) {
    char c = static_cast<char>(CurrentToken.IntValue);
    address = PlaceData(&c, 1);
  }
  PushVarPtr(address, GlobalScope, 0);
  NextToken();
}

// One actual parameter, the one after the c compiled so far; c counts it
// (and an open array's hidden HIGH).
void CompileOneActual(const IdentEntry* routine, int& c) {
  int n = routine->NumParams;
  if (c + 1 > n) CompileError("Too many actual parameters");
  const ParamEntry* formal = routine->Params[c + 1];
  if (IsOpenArray(formal->DataType)) {
    // The array and, for the hidden formal after it, its HIGH.
    PassOpenArray(formal);
    c += 2;
    return;
  }
  TypeId actual;
  bool literal = CurrentToken.Kind == TokStringLiteral ||
                 (CurrentToken.Kind == TokCharLiteral && formal->DataType == StringType && !CharLiteralJoins());
  bool stringValue = formal->DataType == StringType && formal->PassMethod != VarPassing;
  if (literal) {
    if (formal->PassMethod != ConstPassing && !stringValue)
      CompileError("String literals can be passed as CONST only");
    if (CurrentToken.Kind == TokCharLiteral) {
      PushCharAsString();
      actual = StringType;
    } else {
      CompileExpression(actual);
    }
  } else if (stringValue) {
    // A CONST or value STRING takes any string expression, a CHAR and
    // every other zero-ended character array: by address.
    CompileExpression(actual);
    if (IsCharType(actual)) CharToString();
    if (IsCharType(actual) || IsStringType(actual)) actual = StringType;
  } else if (PassedByReference(formal) && !(IsSetType(formal->DataType) && formal->PassMethod != VarPassing)) {
    CompileDesignator(actual);
  } else {
    CompileExpression(actual);
  }
  ++c;
  if (ConversionIsPossible(actual, formal->DataType) && !PassedByReference(formal)) {
    IntToReal(0);
    actual = RealType;
  }
  CompatibleType(formal->DataType, actual);
  // A routine writes its VAR formal's whole size: an actual of another
  // size (a SMALLINT for an INTEGER) would have its neighbours overwritten.
  if (formal->PassMethod == VarPassing && TypeSize(formal->DataType) != TypeSize(actual))
    CompileError("Incompatible types");
  if (IsSetType(formal->DataType)) {
    // A VAR set must have the formal's bit map; any other set expression
    // is converted to it.
    const TypeEntry &f = TypeTable[formal->DataType], &a = TypeTable[actual];
    if (formal->PassMethod == VarPassing && (f.Low != a.Low || f.High != a.High))
      CompileError("Incompatible types");
    ConvertSet(formal->DataType, actual);
  }
  if (!PassedByReference(formal) && (TypeTable[formal->DataType].Kind == SubrangeKind ||
                                     TypeTable[formal->DataType].Kind == EnumKind))
    CheckRange(LowBound(formal->DataType), HighBound(formal->DataType));
}

void FinishActualParameters(const IdentEntry* routine, int c) {
  while (AcceptToken(TokComma)) CompileOneActual(routine, c);
  EatToken(TokRParen);
  if (routine->NumParams > c) CompileError("Too few actual parameters");
}

// ActualParameters = [ "(" Actual { "," Actual } ")" ]
void CompileActualParameters(const IdentEntry* routine) {
  int c = 0;
  if (CurrentToken.Kind == TokLParen) {
    do {
      NextToken();
      CompileOneActual(routine, c);
    } while (CurrentToken.Kind == TokComma);
    EatToken(TokRParen);
  }
  if (routine->NumParams > c) CompileError("Too few actual parameters");
}

void EmitCall(const IdentEntry* routine) {
  if (Pass == 1) SetCalled(CurrentBlock(), routine->ProcAsBlock);
  CallRoutine(routine->Value, BlockStackTop - routine->NestingLevel, routine->Level != PlainLevel);
}

namespace {

void CompileIntegerArgument() {
  TypeId type;
  CompileExpression(type);
  CompatibleType(type, IntegerType);
}

// The system unit's routine for a WRITE item with a field width.
const char* WidthRoutine(const char* plain) {
  static const char* const Names[][2] = {
      {"WRITEINT", "_WRITEINTW"},     {"WRITEBOOLEAN", "_WRITEBOOLW"}, {"WRITECH", "_WRITECHW"},
      {"WRITEREAL", "_WRITEREALW"},   {"WRITEPOINTER", "_WRITEPTRW"},  {"WRITESTRING", "_WRITESTRW"}};
  for (const auto& n : Names)
    if (std::strcmp(n[0], plain) == 0) return n[1];
  return plain;
}

// The system unit's routine for one READ or WRITE item. Once a library
// module is in use, console output goes to the module's own routine of the
// same name after "_CON" where one is visible (Crt's screen output).
const IdentEntry* ItemRoutine(const char* name, bool console) {
  if (console && ModulesInUse()) {
    std::string own = std::string("_CON") + name;
    const IdentEntry* e = FindIdent(ShortName(own));
    if (e && e->Kind == ProcedureIdent) return e;
  }
  // A routine of the program's of that name stands in for the unit's; any
  // other thing of that name leaves the unit's routine to WRITE and READ.
  const IdentEntry* e = FindIdent(ShortName(name, std::strlen(name)));
  if (e && e->Kind == ProcedureIdent) return e;
  return GetUnitIdent(name);
}

// ReadWrite = [ "(" Item { "," Item } ")" ];  Item = Expression [ ":" Width [ ":" Decimals ] ]
// Each item becomes one call of the system unit with the file slot, a size
// slot and the item, then the width and the decimals if given.
void CompileReadWrite(bool reading, bool newline) {
  bool fileGiven = false;
  auto pushFileSlot = [&] {
    if (fileGiven) PushFileFromEDI();
    else PushConst(0);
  };
  if (AcceptToken(TokLParen)) {
    bool first = true;
    do {
      pushFileSlot();
      // The size slot: patched below once the item's type is known.
      int32_t sizeSlot = PushSizeSlot();
      TypeId type;
      if (reading) CompileDesignator(type);
      else CompileExpression(type);
      const TypeEntry& t = TypeTable[type];
      // An open array of CHAR has no size that READ could keep to.
      if (reading && t.Open) CompileError("Incompatible types");
      if (t.Kind == FileKind) {
        // A typed file: whole records, no line ends.
        if (!first || newline) CompileError("Incompatible types");
        if (reading) DerefPtr(type);
        PopFileToEDI();
        CompileTypedFileItems(type, reading);
        return;
      } else if (t.Kind == TextKind) {
        if (!first) CompileError("Incompatible types");
        fileGiven = true;
        if (reading) DerefPtr(type);
        PopFileToEDI();
      } else {
        TypeId base = t.Kind == SubrangeKind ? t.BaseType : type;
        uint8_t kind = TypeTable[base].Kind;
        const char* routine = nullptr;
        bool sized = false;
        if (IsIntegerType(type)) {
          routine = reading ? "READINT" : "WRITEINT";
          sized = reading;
        } else if (kind == BooleanKind) {
          routine = reading ? nullptr : "WRITEBOOLEAN";
        } else if (kind == CharKind) {
          routine = reading ? "READCH" : "WRITECH";
          sized = reading;
        } else if (kind == RealKind) {
          routine = reading ? "READREAL" : "WRITEREAL";
        } else if (kind == PointerKind) {
          routine = reading ? nullptr : "WRITEPOINTER";
        } else if (kind == ArrayKind && t.BaseType == CharType) {
          routine = reading ? "READSTRING" : "WRITESTRING";
          sized = true;
        } else if (kind == EnumKind && !reading) {
          // Its name, written as a string.
          PushEnumName(base);
          type = StringType;
          routine = "WRITESTRING";
          sized = true;
        }
        if (!routine) CompileError("Incompatible types");
        // A field width, and for a REAL the decimals after it: their own
        // routines write the same text behind blanks.
        if (!reading && AcceptToken(TokColon)) {
          CompileIntegerArgument();
          routine = WidthRoutine(routine);
          if (AcceptToken(TokColon)) {
            // An integer item is written as the REAL it converts to.
            if (IsIntegerType(type)) IntToReal(4);
            else if (kind != RealKind) CompileError("Decimal places apply to numbers only");
            CompileIntegerArgument();
            routine = "_WRITEREALF";
          }
        }
        // The routines that store or scan the item learn its size, so that
        // they never touch the bytes after it.
        if (sized) {
          SetSizeSlot(sizeSlot, static_cast<uint32_t>(TypeSize(type)));
        }
        // -C: a subrange variable read is checked once the routine has
        // stored it (all 4 bytes: a subrange is as wide as INTEGER).
        bool checked = reading && t.Kind == SubrangeKind && TypeSize(type) == 4;
        if (checked) KeepAddress(2);
        EmitCall(ItemRoutine(routine, !reading && !fileGiven));
        if (checked) CheckStoredRange(LowBound(type), HighBound(type));
      }
      first = false;
    } while (AcceptToken(TokComma));
    EatToken(TokRParen);
  }
  if (newline) {
    const IdentEntry* e = ItemRoutine(reading ? "READNEWLINE" : "WRITENEWLINE", !reading && !fileGiven);
    pushFileSlot();
    PushConst(0);
    EmitCall(e);
  }
}

// Whether the expression that begins here may be a constant expression: HALT
// keeps a fixed exit code for a constant, as it always had.
bool StartsConstant() {
  switch (CurrentToken.Kind) {
    case TokIntNumber: case TokRealNumber: case TokCharLiteral: case TokStringLiteral:
    case TokLParen: case TokPlus: case TokMinus: case TokNot:
      return true;
    case TokIdent: {
      const IdentEntry* e = FindIdent(CurrentToken.Name);
      return e && e->Kind == ConstantIdent;
    }
    default:
      return false;
  }
}

// Reserved words that an expression may contain.
bool IsExpressionWord(uint8_t k) {
  return IsMulOperator(k) || IsAddOperator(k) || k == TokNot || k == TokNil;
}

// Reads HALT's argument ahead, from the current token to the ")" that closes
// it (or to a token no expression holds, where the parser will then stop),
// and tells whether it is a constant expression: one that starts like a
// constant and names nothing but constants. The constant parser folds no
// function calls, so a call is never one.
bool ArgumentIsConstant() {
  bool constant = StartsConstant();
  int depth = 0;
  for (;;) {
    const Token& t = CurrentToken;
    if (t.Kind == TokIdent) {
      const IdentEntry* e = FindIdent(t.Name);
      if (!e || e->Kind != ConstantIdent) constant = false;
    } else if (t.Kind == TokLParen) {
      ++depth;
    } else if (t.Kind == TokRParen) {
      if (depth-- == 0) return constant;
    } else if (t.Kind == TokSemicolon || (t.Kind >= TokAnd && t.Kind <= TokXor && !IsExpressionWord(t.Kind))) {
      return constant;
    }
    NextToken();
  }
}

}  // namespace

// INC or DEC of an enumeration variable (size 1 or 2) or of a subrange of
// one (size 4); -C checks the value stored against the type's range.
static void CompileEnumStep(uint8_t num, TypeId type) {
  bool checked = ChecksActive();
  if (checked) KeepAddress(0);
  IncDec(num, static_cast<int>(TypeSize(type)));
  if (checked) CheckStoredRange(LowBound(type), HighBound(type), static_cast<int>(TypeSize(type)));
}

void CompilePredefinedProcedure(uint8_t num) {
  NextToken();
  TypeId type;
  switch (num) {
    case PredefInc: case PredefDec:
      EatToken(TokLParen);
      CheckIdent();
      CompileDesignator(type);
      if (TypeTable[HostType(type)].Kind == EnumKind) {
        CompileEnumStep(num, type);
        EatToken(TokRParen);
        break;
      }
      CompatibleType(type, IntegerType);
      {
        // -C: a subrange variable is checked after the step, through its
        // address (BYTE and WORD wrap round).
        bool checked = TypeTable[type].Kind == SubrangeKind && TypeSize(type) == 4;
        if (checked) KeepAddress(0);
        if (AcceptToken(TokComma)) {
          // INC(v, n): any integer expression as the step.
          CompileIntegerArgument();
          AddToVariable(num == PredefDec, static_cast<int>(TypeSize(type)));
        } else {
          IncDec(num, static_cast<int>(TypeSize(type)));
        }
        if (checked) CheckStoredRange(LowBound(type), HighBound(type));
      }
      EatToken(TokRParen);
      break;
    case PredefRead: CompileReadWrite(true, false); break;
    case PredefReadln: CompileReadWrite(true, true); break;
    case PredefWrite: CompileReadWrite(false, false); break;
    case PredefWriteln: CompileReadWrite(false, true); break;
    case PredefInp: case PredefOutp: {
      EatToken(TokLParen);
      CompileExpression(type);
      CompatibleType(type, IntegerType);
      EatToken(TokComma);
      if (num == PredefInp) CompileDesignator(type);
      else CompileExpression(type);
      CompatibleType(type, ShortIntType);
      PortIO(num, static_cast<int>(TypeSize(type)));
      EatToken(TokRParen);
      break;
    }
    case PredefNew: case PredefDispose:
      EatToken(TokLParen);
      CheckIdent();
      CompileDesignator(type);
      CompatibleType(type, PointerType);
      {
        // The system unit's heap gives out the memory where it has one:
        // _NEW(VAR p, size) and _DISPOSE(VAR p, size). No type reaches
        // beyond the 64 KiB of its offsets.
        const IdentEntry* heap = FindIdent(ShortName(num == PredefNew ? "_NEW" : "_DISPOSE"));
        int64_t size = TypeSize(TypeTable[type].BaseType);
        // -O2: a record that takes a chunk of fewer than 72 bytes (its size
        // and 4, on 4 bytes, at least 8) has _NEWQ, which takes the chunk's
        // size rounded here and the offset of its quick list's head in an
        // arena.
        int64_t chunk = size + 7 < 8 ? 8 : (size + 7) & ~int64_t{3};
        // DISPOSE has _DISPOSEV, which takes the pointer rather than its
        // address.
        const IdentEntry* quick = nullptr;
        if (OptimizeMore && (num == PredefDispose || chunk < 72))
          quick = FindIdent(ShortName(num == PredefNew ? "_NEWQ" : "_DISPOSEV"));
        if (heap && heap->Kind == ProcedureIdent && quick && quick->Kind == ProcedureIdent) {
          if (num == PredefNew) {
            PushConst(static_cast<int32_t>(chunk));
            PushConst(static_cast<int32_t>(144 + chunk / 2));
          } else {
            DerefPtr(type);
          }
          EmitCall(quick);
        } else if (heap && heap->Kind == ProcedureIdent) {
          PushConst(static_cast<int32_t>(size > 0x10000 ? 0x10000 : size));
          EmitCall(heap);
        } else {
          NewDispose(num, size);
        }
      }
      EatToken(TokRParen);
      break;
    // Halt = HALT [ "(" Expression ")" ]
    case PredefHalt:
      if (!AcceptToken(TokLParen)) {
        Halt(0);
        break;
      }
      {
        LookaheadGuard ahead;
        bool constant = ArgumentIsConstant();
        ReplayLookahead();
        if (constant) {
          ConstValue c;
          ParseConstExpression(c);
          CompatibleType(c.DataType, IntegerType);
          Halt(static_cast<uint8_t>(c.Value));
        } else {
          CompileExpression(type);
          CompatibleType(type, IntegerType);
          HaltWithValue();
        }
        EatToken(TokRParen);
      }
      break;
    case PredefIntr: {
      EatToken(TokLParen);
      ConstValue c;
      ParseConstExpression(c);
      CompatibleType(c.DataType, IntegerType);
      EatToken(TokComma);
      CompileExpression(type);
      CompatibleType(type, PointerType);
      Intr(static_cast<uint8_t>(c.Value));
      EatToken(TokRParen);
      break;
    }
    case PredefBlockRead: case PredefBlockWrite: case PredefSeek: case PredefTruncate:
    case PredefErase: case PredefRename:
      EatToken(TokLParen);
      CompileFileProcedure(num);
      EatToken(TokRParen);
      break;
    case PredefExit: CompileExit(); break;
    case PredefBreak: case PredefContinue: CompileLoopJump(num); break;
    case PredefFillchar:
      EatToken(TokLParen);
      CheckIdent();
      CompileDesignator(type);
      EatToken(TokComma);
      CompileIntegerArgument();
      EatToken(TokComma);
      CompileExpression(type);
      if (!IsOrdinalType(type)) CompileError("Ordinal type expected");
      FillMemory();
      EatToken(TokRParen);
      break;
    case PredefMove:
      EatToken(TokLParen);
      CheckIdent();
      CompileDesignator(type);
      EatToken(TokComma);
      CheckIdent();
      CompileDesignator(type);
      EatToken(TokComma);
      CompileIntegerArgument();
      MoveMemory();
      EatToken(TokRParen);
      break;
    default:
      break;
  }
}

void CompilePredefinedFunction(uint8_t num, TypeId& type) {
  NextToken();
  EatToken(TokLParen);
  switch (num) {
    case PredefSizeof: {
      CheckIdent();
      IdentEntry* e = IsWithField(CurrentToken.Name) ? nullptr : GetIdent(CurrentToken.Name);
      int64_t size;
      if (e && e->Kind == TypeIdent) {
        NextToken();
        size = TypeSize(e->DataType);
      } else {
        TypeId t;
        ShortName name = CurrentToken.Name;
        CompileDesignator(t);
        DropDesignator();
        if (IsOpenArray(t)) {
          // (HIGH + 1) elements, counted at run time.
          PushOpenHigh(name);
          PushConst(1);
          BinaryOp(TokPlus, IntegerType);
          PushConst(static_cast<int32_t>(TypeSize(TypeTable[t].BaseType)));
          BinaryOp(TokMul, IntegerType);
          type = IntegerType;
          break;
        }
        size = TypeSize(t);
      }
      PushConst(static_cast<int32_t>(size));
      type = IntegerType;
      break;
    }
    case PredefOrd:
      CompileExpression(type);
      if (!IsOrdinalType(type)) CompileError("Ordinal type expected");
      type = IntegerType;
      break;
    case PredefChr:
      CompileExpression(type);
      CompatibleType(type, IntegerType);
      type = CharType;
      break;
    case PredefPred: case PredefSucc:
      CompileExpression(type);
      if (!IsOrdinalType(type)) CompileError("Ordinal type expected");
      PushConst(num == PredefPred ? -1 : 1);
      BinaryOp(TokPlus, IntegerType);
      break;
    case PredefRound: case PredefTrunc:
      CompileExpression(type);
      if (IsIntegerType(type)) {
        IntToReal(0);
        type = RealType;
      }
      CompatibleType(type, RealType);
      RealToInt(num == PredefTrunc);
      type = IntegerType;
      break;
    case PredefAbs: case PredefSqr:
      CompileExpression(type);
      if (!IsIntegerType(type) && TypeTable[type].Kind != RealKind) CompileError("Numeric type expected");
      MathFunc(num, type);
      break;
    case PredefPtr:
      CompileIntegerArgument();
      EatToken(TokComma);
      CompileIntegerArgument();
      MakePointer();
      type = PointerType;
      break;
    case PredefLow: case PredefHigh: {
      // LOW(T), HIGH(v): the bounds of an ordinal type or of an array's
      // index, a constant; a variable's address is computed and dropped, as
      // for SIZEOF.
      CheckIdent();
      IdentEntry* e = GetIdent(CurrentToken.Name);
      TypeId t;
      ShortName name = CurrentToken.Name;
      if (e->Kind == TypeIdent || (e->Kind == VariableIdent && PeekTokenKind() == TokRParen)) {
        // A type or a whole variable: only its type counts, no code.
        NextToken();
        t = e->DataType;
      } else {
        CompileDesignator(t);
        DropDesignator();
      }
      if (IsOpenArray(t)) {
        // An open array's bounds are 0 and what its caller passed.
        if (num == PredefLow) PushConst(0);
        else PushOpenHigh(name);
        type = IntegerType;
        break;
      }
      if (TypeTable[t].Kind == ArrayKind) t = TypeTable[t].IndexType;
      if (!IsOrdinalType(t)) CompileError("Ordinal type expected");
      PushConst(num == PredefLow ? LowBound(t) : HighBound(t));
      type = t;
      break;
    }
    case PredefOdd:
      CompileIntegerArgument();
      PushConst(1);
      BinaryOp(TokAnd, IntegerType);
      PushConst(0);
      Relation(TokNotEq, IntegerType);
      type = BooleanType;
      break;
    case PredefHi: case PredefLo:
      // The bytes of the low word, as on a 16-bit INTEGER: HI(r.ax) is AH.
      CompileIntegerArgument();
      if (num == PredefHi) {
        PushConst(8);
        BinaryOp(TokShr, IntegerType);
      }
      PushConst(255);
      BinaryOp(TokAnd, IntegerType);
      type = ByteType;
      break;
    case PredefSwap:
      CompileExpression(type);
      CompatibleType(type, IntegerType);
      SwapBytes(TypeSize(type) == 2 && !LoadsWithoutSign(type));
      if (TypeSize(type) != 2) type = IntegerType;
      break;
    case PredefUpcase:
      CompileExpression(type);
      CompatibleType(type, CharType);
      UpcaseChar();
      type = CharType;
      break;
    case PredefFilePos: case PredefFileSize:
      CompileFileFunction(num, type);
      break;
    case PredefInt: case PredefFrac:
      CompileExpression(type);
      if (IsIntegerType(type)) {
        IntToReal(0);
        type = RealType;
      }
      CompatibleType(type, RealType);
      RealIntegerPart(num == PredefFrac);
      type = RealType;
      break;
    default:  // SIN, COS, ARCTAN, EXP, LN, SQRT
      CompileExpression(type);
      if (IsIntegerType(type)) {
        IntToReal(0);
        type = RealType;
      }
      CompatibleType(type, RealType);
      MathFunc(num, RealType);
      type = RealType;
      break;
  }
  EatToken(TokRParen);
}
