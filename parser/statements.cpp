// Statements: each construct lays out its code through the code generator's
// control-flow operations, with pending jumps on the jump stack.
#include <string>
#include <vector>

#include "codegen/checks.h"
#include "codegen/ops.h"
#include "codegen/optcall.h"
#include "parser/files.h"
#include "parser/parser.h"
#include "parser/strings.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/compilation.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

namespace {

// With -C: a value stored into a subrange or enumeration variable must lie
// in its range.
void CheckSubrange(TypeId type) {
  uint8_t k = TypeTable[type].Kind;
  if (k == SubrangeKind || k == EnumKind) CheckRange(LowBound(type), HighBound(type));
}

// The jump targets of the loops open around the statement being compiled,
// innermost last. Routine bodies never open inside a loop, so one list
// serves every block.
struct Loop {
  int Break, Continue;
  int Slots;  // stack slots the loop holds while its body runs
};
std::vector<Loop> Loops;
int RoutineExit = -1;

// -O2's results in EDX (codegen/optcall.h): the function's RESULT (null in
// a procedure), its result assignments so far and its EXIT statements;
// TailEnds, the result assignments that end every way out of the statement
// just compiled (none when a way out ends otherwise), which TailKept keeps
// from being cleared when the statement ends.
const IdentEntry* OwnResult = nullptr;
int ResultAssignments = 0;
int BodyExits = 0;
std::vector<int> TailEnds;
bool TailKept = false;

// A loop's targets while its statements are compiled; they close again
// when the loop ends, also when an error cuts its compilation short.
class LoopScope {
 public:
  explicit LoopScope(int slots) {
    int b = OpenJumpTarget();
    Loops.push_back({b, OpenJumpTarget(), slots});
  }
  ~LoopScope() {
    CloseJumpTarget(Loops.back().Break);
    Loops.pop_back();
  }
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;
  const Loop& Targets() const { return Loops.back(); }
};

void CompileCondition() {
  TypeId type;
  CompileExpression(type);
  CompatibleType(type, BooleanType);
}

// A scalar variable that the assignment's target names alone, at a fixed
// address: a global, or a value parameter or local of this routine.
bool FixedScalarTarget(const IdentEntry* v) {
  TypeId t = v->DataType;
  if (IsSetType(t) || IsStructuredType(t) || v->PassMethod == VarPassing || v->PassMethod == ConstPassing)
    return false;
  return v->Scope == GlobalScope || (v->Scope == LocalScope && v->NestingLevel == BlockStackTop);
}

// -O2: the value first, then the store straight into the variable.
void CompileStoreAfterValue(const IdentEntry* v) {
  TypeId dest = v->DataType;
  EatToken(TokAssign);
  TypeId source;
  CompileExpression(source);
  if (ConversionIsPossible(source, dest)) {
    IntToReal(0);
    source = RealType;
  }
  CompatibleType(dest, source);
  CheckSubrange(dest);
  StoreVariable(v->Value, v->Scope, dest);
}

// -O2: an assignment of the function's own result, stored into its cell
// or, where it ends the function's ways out, left in EDX.
void CompileResultAssignment(const IdentEntry* result) {
  int k = ResultAssignments++;
  if (!ResultFitsEDX(result->DataType)) return CompileStoreAfterValue(result);
  if (AssignsResultToEDX(CurrentBlock(), k)) {
    EatToken(TokAssign);
    TypeId source;
    CompileExpression(source);
    CompatibleType(result->DataType, source);
    CheckSubrange(result->DataType);
    ResultToEDX();
  } else {
    CompileStoreAfterValue(result);
  }
  TailEnds.assign(1, k);
  TailKept = true;
}

// Assignment = Designator ":=" Expression | FunctionName ":=" Expression
void CompileAssignment(IdentEntry* e) {
  TypeId dest;
  if (e && e->Kind == VariableIdent && StoresAfterValue() && PeekTokenKind() == TokAssign && FixedScalarTarget(e)) {
    NextToken();
    if (e == OwnResult) return CompileResultAssignment(e);
    CompileStoreAfterValue(e);
    return;
  }
  if (e && e->Kind == FunctionIdent && StoresAfterValue() && e->ProcAsBlock == CurrentBlock()) {
    IdentEntry* result = GetIdent("RESULT");
    if (PeekTokenKind() == TokAssign && FixedScalarTarget(result)) {
      NextToken();
      if (result == OwnResult) return CompileResultAssignment(result);
      CompileStoreAfterValue(result);
      return;
    }
  }
  if (!e || e->Kind == VariableIdent) {  // no entry: a field opened by WITH
    CompileDesignator(dest);
  } else {
    if (e->ProcAsBlock != CurrentBlock())
      CompileError("Current function name expected but " + e->Name.Str() + " found");
    IdentEntry* result = GetIdent("RESULT");
    PushVarPtr(result->Value, LocalScope, 0);
    // A STRING result lies where the caller's address points.
    if (result->PassMethod == VarPassing) DerefPtr(PointerType);
    dest = result->DataType;
    NextToken();
  }
  // An open array is the caller's, of a size known only at run time: its
  // elements can be assigned, not the whole.
  if (TypeTable[dest].Kind == ArrayKind && TypeTable[dest].Open) CompileError("Incompatible types");
  EatToken(TokAssign);
  TypeId source;
  if (CurrentToken.Kind == TokCharLiteral && dest == StringType && !CharLiteralJoins()) {
    PushCharAsString();
    source = StringType;
  } else {
    CompileExpression(source);
  }
  if (NeedsStringConversion(dest, source)) {
    StoreString(dest, source);
    return;
  }
  if (ConversionIsPossible(source, dest)) {
    IntToReal(0);
    source = RealType;
  }
  CompatibleType(dest, source);
  if (IsSetType(dest)) {
    StoreSet(dest, source);
  } else if (IsStructuredType(dest)) {
    CopyBlock(dest);
  } else {
    CheckSubrange(dest);
    Store(dest);
  }
}

// IfStatement = IF Expression THEN Statement [ ELSE Statement ]
void CompileIf() {
  NextToken();
  CompileCondition();
  EatToken(TokThen);
  JumpIfFalse();
  CompileStatement();
  std::vector<int> thenEnds = std::move(TailEnds);
  TailEnds.clear();
  if (CurrentToken.Kind == TokElse) {
    NextToken();
    ElseJump();
    CompileStatement();
    // Both ways out end in result assignments: so does the IF.
    if (!thenEnds.empty() && !TailEnds.empty()) {
      TailEnds.insert(TailEnds.end(), thenEnds.begin(), thenEnds.end());
      TailKept = true;
    }
  }
  ResolveJump();
}

// WhileStatement = WHILE Expression DO Statement
void CompileWhile() {
  WhileInit();
  LoopStart();
  LoopScope loop(0);
  LandJumpTarget(loop.Targets().Continue);
  NextToken();
  CompileCondition();
  EatToken(TokDo);
  JumpIfFalse();
  CompileStatement();
  WhileEnd();
  LandJumpTarget(loop.Targets().Break);
  WhileDone();
}

// RepeatStatement = REPEAT StatementList UNTIL Expression
void CompileRepeat() {
  WhileInit();
  LoopStart();
  LoopScope loop(0);
  NextToken();
  CompileStatementList();
  // The condition's code follows the last statement's.
  MarkPosition(CurrentToken.Line, CurrentToken.Depth);
  EatToken(TokUntil);
  LandJumpTarget(loop.Targets().Continue);
  CompileCondition();
  JumpBackIfFalse();
  LandJumpTarget(loop.Targets().Break);
  WhileDone();
}

// CaseStatement = CASE Expression OF Branch { ";" Branch } [ ";" ] [ ELSE StatementList ] END
// Branch = Label { "," Label } ":" Statement;  Label = ConstExpression [ ".." ConstExpression ]
void CompileCase() {
  NextToken();
  TypeId selector;
  CompileExpression(selector);
  if (!IsOrdinalType(selector)) CompileError("Ordinal variable expected as CASE selector");
  EatToken(TokOf);
  CaseSelector();
  int branches = 0;
  for (;;) {
    for (;;) {
      ConstValue low;
      ParseConstExpression(low);
      CompatibleType(low.DataType, selector);
      if (CurrentToken.Kind == TokRange) {
        NextToken();
        ConstValue high;
        ParseConstExpression(high);
        CompatibleType(high.DataType, selector);
        CaseRange(low.Value, high.Value);
      } else {
        CaseLabel(low.Value);
      }
      if (CurrentToken.Kind != TokComma) break;
      NextToken();
    }
    EatToken(TokColon);
    CaseBranchTest();
    CompileStatement();
    CaseBranchEnd();
    ++branches;
    if (CurrentToken.Kind == TokSemicolon) {
      NextToken();
      if (CurrentToken.Kind == TokEnd) break;
      // A ";" may stand before the ELSE part too.
      if (CurrentToken.Kind != TokElse) continue;
    }
    if (CurrentToken.Kind == TokElse) {
      NextToken();
      CompileStatementList();
    }
    break;
  }
  EatToken(TokEnd);
  ResolveCaseExits(branches);
}

// ForStatement = FOR Ident ":=" Expression ( TO | DOWNTO ) Expression DO Statement
void CompileFor() {
  NextToken();
  CheckIdent();
  IdentEntry* v = GetIdent(CurrentToken.Name);
  if (v->Kind != VariableIdent || (v->NestingLevel != 1 && v->NestingLevel != BlockStackTop) ||
      v->PassMethod != ValuePassing)
    CompileError("Simple local variable expected as FOR loop counter");
  if (!IsOrdinalType(v->DataType)) CompileError("Ordinal variable expected as FOR loop counter");
  PushVarPtr(v->Value, v->Scope, 0);
  NextToken();
  EatToken(TokAssign);
  TypeId type;
  CompileExpression(type);
  CompatibleType(v->DataType, type);
  bool downto;
  if (CurrentToken.Kind == TokTo) downto = false;
  else if (CurrentToken.Kind == TokDownto) downto = true;
  else CompileError("TO or DOWNTO expected but " + TokenName(CurrentToken) + " found");
  NextToken();
  CompileExpression(type);
  CompatibleType(v->DataType, type);
  PopToEDX();
  CheckSubrange(v->DataType);
  ForInit(v->Value, v->Scope, v->DataType);
  Store(v->DataType);
  PushFromEDX();
  if (TypeTable[v->DataType].Kind == SubrangeKind)
    CheckForRange(v->Value, v->Scope, v->DataType, downto, LowBound(v->DataType), HighBound(v->DataType));
  LoopStart();
  ForTest(v->Value, v->Scope, v->DataType, downto);
  EatToken(TokDo);
  LoopScope loop(1);
  CompileStatement();
  LandJumpTarget(loop.Targets().Continue);
  ForEnd(v->Value, v->Scope, v->DataType, downto);
  LandJumpTarget(loop.Targets().Break);
  ForDone();
}

bool FollowedByAssign() { return PeekTokenKind() == TokAssign; }

}  // namespace

namespace {

// Statement = [ Assignment | ProcedureCall | FunctionCall | CompoundStatement | IfStatement
//             | CaseStatement | WhileStatement | RepeatStatement | ForStatement
//             | WithStatement ]
void CompileOneStatement() {
  NestingGuard guard(StatementNesting, "Statements nested too deeply");
  TempScope temps;
  MarkPosition(CurrentToken.Line, CurrentToken.Depth);
  ReleaseStringTemps();
  switch (CurrentToken.Kind) {
    case TokIdent: {
      if (IsWithField(CurrentToken.Name)) {
        CompileAssignment(nullptr);
        return;
      }
      // WITH is no reserved word: only where no declaration of that name is visible.
      if (CurrentToken.Name == ShortName("WITH", 4) && !FindIdent(CurrentToken.Name)) {
        CompileWith();
        return;
      }
      IdentEntry* e = GetIdent(CurrentToken.Name);
      switch (e->Kind) {
        case ConstantIdent: case TypeIdent:
          CompileError("Statement expected but " + e->Name.Str() + " found");
        case ProcedureIdent:
          if (e->PredefProcNum != 0) {
            CompilePredefinedProcedure(e->PredefProcNum);
          } else if (TypeId none; CompileUnitFileCall(e, false, none)) {
          } else {
            NextToken();
            CompileActualParameters(e);
            EmitCall(e);
          }
          return;
        case FunctionIdent:
          if (e->PredefProcNum == 0 && !FollowedByAssign()) {
            // A function called for its effect: the result is dropped.
            NextToken();
            CompileActualParameters(e);
            if (IsStructuredType(e->DataType)) PushNewStringTemp();
            EmitCall(e);
            return;
          }
          CompileAssignment(e);
          return;
        default:
          CompileAssignment(e);
          return;
      }
    }
    case TokBegin: CompileCompoundStatement(); return;
    case TokIf: CompileIf(); return;
    case TokCase: CompileCase(); return;
    case TokWhile: CompileWhile(); return;
    case TokRepeat: CompileRepeat(); return;
    case TokFor: CompileFor(); return;
    default: return;
  }
}

}  // namespace

void CompileStatement() {
  TailKept = false;
  CompileOneStatement();
  if (!TailKept) TailEnds.clear();
  TailKept = false;
}

// BREAK | CONTINUE: to the end or the next round of the innermost loop. A
// FOR loop's final value leaves the stack with BREAK.
void CompileLoopJump(uint8_t num) {
  const char* word = num == PredefBreak ? "BREAK" : "CONTINUE";
  if (Loops.empty()) CompileError(std::string(word) + " outside a loop");
  const Loop& l = Loops.back();
  if (num == PredefBreak) JumpToTarget(l.Break, l.Slots);
  else JumpToTarget(l.Continue, 0);
}

// EXIT: to the end of the routine's statements, where a function loads its
// result; in the program body, to the end of the program.
void CompileExit() {
  ++BodyExits;
  JumpToTarget(RoutineExit, 0);
}

// Body = CompoundStatement, with the target of its EXIT statements.
void CompileBody(const IdentEntry* result) {
  int outer = RoutineExit;
  RoutineExit = OpenJumpTarget();
  const IdentEntry* outerResult = OwnResult;
  int outerAssignments = ResultAssignments, outerExits = BodyExits;
  OwnResult = result;
  ResultAssignments = BodyExits = 0;
  BeginStringTemps();
  CompileCompoundStatement();
  if (Pass == 1 && result) {
    if (BodyExits != 0 || !ResultFitsEDX(result->DataType)) TailEnds.clear();
    NoteResultsInEDX(CurrentBlock(), TailEnds);
  }
  TailEnds.clear();
  OwnResult = outerResult;
  ResultAssignments = outerAssignments;
  BodyExits = outerExits;
  EndStringTemps();
  LandJumpTarget(RoutineExit);
  CloseJumpTarget(RoutineExit);
  RoutineExit = outer;
}

// StatementList = Statement { ";" Statement }
void CompileStatementList() {
  CompileStatement();
  // The list ends as its last statement that is not empty does.
  std::vector<int> ends = std::move(TailEnds);
  while (CurrentToken.Kind == TokSemicolon) {
    NextToken();
    bool empty = CurrentToken.Kind == TokSemicolon || CurrentToken.Kind == TokEnd;
    CompileStatement();
    if (!empty) ends = std::move(TailEnds);
  }
  TailEnds = std::move(ends);
}

// CompoundStatement = BEGIN StatementList END
void CompileCompoundStatement() {
  EatToken(TokBegin);
  CompileStatementList();
  EatToken(TokEnd);
  TailKept = true;
}
