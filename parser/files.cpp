// Typed and untyped files. Every file value is the far pointer to its record
// in the system unit; the TEXT routines stay as they are, and the other
// files, like TEXT files opened or closed under {$I-}, go to the unit's
// binary routines (_BOPEN, _BXFER, ...), which take the file's value and,
// last, whether a failure ends the program (1) or waits for IORESULT (0).
#include "parser/files.h"

#include <cstring>

#include "codegen/ops.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "source/source.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/types.h"

void CompileOneActual(const IdentEntry* routine, int& c);
void FinishActualParameters(const IdentEntry* routine, int c);

namespace {

enum UnitFileRoutine { NoFileRoutine, AssignRoutine, ResetRoutine, RewriteRoutine, AppendRoutine, CloseRoutine, EofRoutine };

UnitFileRoutine FileRoutineOf(const IdentEntry* e) {
  // Only the unit's own routines; a program's RESET is an ordinary routine.
  if (!e->Hideable) return NoFileRoutine;
  static const struct { const char* Name; UnitFileRoutine R; } Names[] = {
      {"ASSIGN", AssignRoutine}, {"RESET", ResetRoutine}, {"REWRITE", RewriteRoutine},
      {"APPEND", AppendRoutine}, {"CLOSE", CloseRoutine}, {"EOF", EofRoutine}};
  for (const auto& n : Names)
    if (e->Name == ShortName(n.Name, std::strlen(n.Name))) return n.R;
  return NoFileRoutine;
}

// {$I-} holds in the program's own files; the units and the library
// modules keep their file routines' errors fatal whatever the program says.
bool IoChecksHere() {
  if (IoChecks) return true;
  const SourceFrame& f = SourceStack[CurrentToken.Depth];
  return f.Library || f.FileName == "_system.pas" || f.FileName == "_checks.pas";
}

void PushChecks() { PushConst(IoChecksHere() ? 1 : 0); }

void CallUnit(const char* name) { EmitCall(GetUnitIdent(name)); }

bool IsFile(TypeId t) { return TypeTable[t].Kind == FileKind; }

// A file variable's value on the stack; TEXT too if textToo.
TypeId CompileFileValue(bool textToo) {
  CheckIdent();
  TypeId t;
  CompileDesignator(t);
  if (!IsFile(t) && !(textToo && TypeTable[t].Kind == TextKind)) CompileError("Incompatible types");
  DerefPtr(t);
  return t;
}

void CompileIntegerArgument() {
  TypeId type;
  CompileExpression(type);
  CompatibleType(type, IntegerType);
}

}  // namespace

bool CompileUnitFileCall(const IdentEntry* routine, bool function, TypeId& type) {
  UnitFileRoutine r = FileRoutineOf(routine);
  if (r == NoFileRoutine || function != (r == EofRoutine)) return false;
  NextToken();
  // What the first actual is decides; anything but a variable is left to
  // the routine's own parameter list, as before.
  bool variable = false;
  if (CurrentToken.Kind == TokLParen) {
    NextToken();
    if (CurrentToken.Kind == TokIdent) {
      const IdentEntry* e = FindIdent(CurrentToken.Name);
      variable = IsWithField(CurrentToken.Name) || (e && e->Kind == VariableIdent);
      if (!function) variable = true;  // a VAR formal: any designator, as before
    }
    if (!variable) {
      int c = 0;
      CompileOneActual(routine, c);
      FinishActualParameters(routine, c);
    }
  } else {
    CompileActualParameters(routine);
  }
  if (!variable) {
    EmitCall(routine);
    if (function) PushFromEDX();
    type = routine->DataType;
    return true;
  }
  TypeId actual;
  CompileDesignator(actual);
  bool text = TypeTable[actual].Kind == TextKind;
  if (!text && !IsFile(actual)) CompatibleType(routine->Params[1]->DataType, actual);
  if (text && (IoChecksHere() || r == AssignRoutine || r == EofRoutine)) {
    // The TEXT routine as always.
    if (function) DerefPtr(actual);
    FinishActualParameters(routine, 1);
    EmitCall(routine);
    if (function) PushFromEDX();
    type = routine->DataType;
    return true;
  }
  if (r == AssignRoutine) {
    // The unit's ASSIGN makes the record of any file.
    FinishActualParameters(routine, 1);
    EmitCall(routine);
    return true;
  }
  if (r == AppendRoutine && !text) CompileError("Incompatible types");
  DerefPtr(actual);
  if (r == EofRoutine || r == CloseRoutine) {
    if (CurrentToken.Kind == TokComma) CompileError("Too many actual parameters");
    PushChecks();
    EatToken(TokRParen);
    if (r == CloseRoutine) {
      CallUnit("_BCLOSE");
    } else {
      CallUnit("_BEOF");
      PushFromEDX();
      type = BooleanType;
    }
    return true;
  }
  int how = r == ResetRoutine ? 1 : r == RewriteRoutine ? 2 : 3;
  if (text) {
    PushConst(0);
  } else {
    how += 4;
    TypeId element = TypeTable[actual].BaseType;
    if (element) {
      PushConst(static_cast<int32_t>(TypeSize(element)));
    } else if (AcceptToken(TokComma)) {
      CompileIntegerArgument();
    } else {
      PushConst(128);
    }
  }
  if (CurrentToken.Kind == TokComma) CompileError("Too many actual parameters");
  EatToken(TokRParen);
  PushConst(how);
  PushChecks();
  CallUnit("_BOPEN");
  return true;
}

void CompileFileProcedure(uint8_t num) {
  switch (num) {
    case PredefBlockRead: case PredefBlockWrite: {
      TypeId f = CompileFileValue(false);
      if (TypeTable[f].BaseType) CompileError("Incompatible types");
      EatToken(TokComma);
      // The buffer: any variable, by address.
      CheckIdent();
      TypeId buf;
      CompileDesignator(buf);
      EatToken(TokComma);
      CompileIntegerArgument();
      if (AcceptToken(TokComma)) {
        CheckIdent();
        TypeId result;
        CompileDesignator(result);
        if (!IsIntegerType(result)) CompileError("Incompatible types");
        PushConst(static_cast<int32_t>(TypeSize(result)));
      } else {
        PushConst(0);
        PushConst(0);
      }
      PushConst(num == PredefBlockRead ? 1 : 2);
      PushChecks();
      CallUnit("_BXFER");
      break;
    }
    case PredefSeek:
      CompileFileValue(false);
      EatToken(TokComma);
      CompileIntegerArgument();
      PushChecks();
      CallUnit("_BSEEK");
      break;
    case PredefTruncate:
      CompileFileValue(false);
      PushChecks();
      CallUnit("_BTRUNC");
      break;
    case PredefErase:
      CompileFileValue(true);
      PushChecks();
      CallUnit("_BERASE");
      break;
    case PredefRename: {
      CompileFileValue(true);
      EatToken(TokComma);
      const IdentEntry* rename = GetUnitIdent("_BRENAME");
      int c = 1;
      CompileOneActual(rename, c);
      PushChecks();
      EmitCall(rename);
      break;
    }
    default:
      break;
  }
}

void CompileFileFunction(uint8_t num, TypeId& type) {
  CompileFileValue(false);
  PushConst(num == PredefFilePos ? 1 : 2);
  PushChecks();
  CallUnit("_BPOS");
  PushFromEDX();
  type = IntegerType;
}

void CompileTypedFileItems(TypeId file, bool reading) {
  TypeId element = TypeTable[file].BaseType;
  if (!element) CompileError("Incompatible types");
  while (AcceptToken(TokComma)) {
    PushFileFromEDI();
    // A whole record, from or to a variable of the file's element type.
    CheckIdent();
    TypeId item;
    CompileDesignator(item);
    CompatibleType(element, item);
    if (TypeSize(element) != TypeSize(item)) CompileError("Incompatible types");
    PushConst(1);
    PushConst(0);
    PushConst(0);
    PushConst(reading ? 1 : 2);
    PushChecks();
    CallUnit("_BXFER");
  }
  EatToken(TokRParen);
}
