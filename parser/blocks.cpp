// Blocks: the program body and every routine body, with the declarations in
// front of them, their frames and their clean-up.
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "codegen/checks.h"
#include "codegen/debuginfo.h"
#include "codegen/ops.h"
#include "codegen/optcall.h"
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

// A section goes on while names follow; a USES clause that opens the next
// module ends it.
bool MoreDeclarations() { return CurrentToken.Kind == TokIdent && !AtUsesClause(); }

// Names gathered by one VAR declaration or parameter group.
struct NameList {
  ShortName Names[MaxNameList];
  int Count = 0;
};

// NameList = Ident { "," Ident }
void GatherNames(NameList& list) {
  for (;;) {
    CheckIdent();
    if (list.Count >= MaxNameList) CompileError("Too many names in one declaration");
    list.Names[list.Count++] = CurrentToken.Name;
    NextToken();
    if (CurrentToken.Kind != TokComma) return;
    NextToken();
  }
}

// With -C the check unit reports failed checks, and the system unit's error
// routine passes its errors on to the check unit's, which names the line.
void ConnectCheckRoutines() {
  IdentEntry* reporter = GetIdent("_CHKERR");
  if (Pass == 1) SetCalled(CurrentBlock(), reporter->ProcAsBlock);
  // The system unit's routines that the check unit replaces.
  static const char* const Replaced[][2] = {{"_RTERR", "_RTERRC"}, {"_BADPTR", "_BADPTRC"}};
  for (const auto& r : Replaced) {
    IdentEntry* from = GetIdent(r[0]);
    IdentEntry* to = GetIdent(r[1]);
    if (Pass == 1) SetCalled(from->ProcAsBlock, to->ProcAsBlock);
    else if (BlockIsReachable[from->ProcAsBlock]) RedirectRoutine(from, to);
  }
  SetCheckReporter(reporter);
}

TypeId TypeName() {
  CheckIdent();
  IdentEntry* e = GetIdent(CurrentToken.Name);
  if (e->Kind != TypeIdent) CompileError("Type name expected");
  NextToken();
  return e->DataType;
}

// The "=" InitialValue of a variable or typed constant named name.
void DeclareInitialised(const ShortName& name, TypeId type) {
  if (BlockStackTop != 1) CompileError("Initial values are allowed at program level only");
  EatToken(TokEq);
  DeclarePlacedVariable(name, type, CompileInitialValue(type));
}

// ConstSection = CONST { Ident ( "=" ( ConstExpression | SetConstant ) | ":" Type "=" InitialValue ) ";" }
void CompileConstSection() {
  do {
    CheckIdent();
    ShortName name = CurrentToken.Name;
    NextToken();
    if (AcceptToken(TokColon)) {
      // A typed constant: a variable with a first value.
      DeclareInitialised(name, CompileType());
      EatToken(TokSemicolon);
      continue;
    }
    EatToken(TokEq);
    if (CurrentToken.Kind == TokLBracket) {
      // A set constant is data, like a typed constant, reached from any block.
      TypeId type;
      int32_t address = CompileSetConstant(type);
      DeclarePlacedVariable(name, type, address);
      NewestIdent()->Scope = GlobalScope;
      EatToken(TokSemicolon);
      continue;
    }
    ConstValue c;
    if (StartsStringConstant()) {
      // A string constant: the address of its characters.
      ParseStringConstant(c);
    } else {
      ParseConstExpression(c);
    }
    DeclareIdent(name, ConstantIdent, 0, c.DataType, ValuePassing, c.Value,
                 std::bit_cast<float>(c.Value), 0);
    EatToken(TokSemicolon);
  } while (MoreDeclarations());
  CheckForwardTypes();
}

// VarSection = VAR { NameList ":" Type [ "=" InitialValue ] ";" }
void CompileVarSection() {
  do {
    auto list = std::make_unique<NameList>();
    GatherNames(*list);
    EatToken(TokColon);
    TypeId t = CompileType();
    if (CurrentToken.Kind == TokEq) {
      if (list->Count > 1) CompileError("Only one variable can have an initial value");
      DeclareInitialised(list->Names[0], t);
    } else {
      for (int i = 0; i < list->Count; ++i)
        DeclareIdent(list->Names[i], VariableIdent, 0, t, ValuePassing, 0, 0, 0);
    }
    EatToken(TokSemicolon);
  } while (MoreDeclarations());
  CheckForwardTypes();
}

// FormalParameters = "(" Group { ";" Group } ")";
// Group = [ CONST | VAR ] NameList ":" ( TypeIdent | ARRAY OF TypeIdent )
void CompileFormalParameters(IdentEntry* r) {
  NextToken();
  for (;;) {
    uint8_t method = ValuePassing;
    if (AcceptToken(TokConst)) method = ConstPassing;
    else if (AcceptToken(TokVar)) method = VarPassing;
    auto list = std::make_unique<NameList>();
    GatherNames(*list);
    EatToken(TokColon);
    TypeId t = CurrentToken.Kind == TokArray ? CompileOpenArrayType() : TypeName();
    if (method == ValuePassing && IsStructuredType(t) && t != StringType && !IsSetType(t))
      CompileError("Structured parameters cannot be passed by value");
    auto add = [r](const ShortName& name, TypeId type, uint8_t how) {
      if (++r->NumParams > MaxParams) {
        --r->NumParams;
        CompileError("Too many formal parameters in " + r->Name.Str());
      }
      ParamEntry* p = new ParamEntry;
      p->Name = name;
      p->DataType = type;
      p->PassMethod = how;
      r->Params[r->NumParams] = p;
    };
    for (int i = 0; i < list->Count; ++i) {
      add(list->Names[i], t, method);
      // An open array's HIGH follows it as a parameter of its own.
      if (IsOpenArray(t)) add(OpenHighName(list->Names[i]), IntegerType, ValuePassing);
    }
    if (CurrentToken.Kind != TokSemicolon) break;
    NextToken();
  }
  EatToken(TokRParen);
}

// RoutineDeclaration = ( PROCEDURE Ident [ FormalParameters ]
//                      | FUNCTION Ident [ FormalParameters ] ":" TypeIdent ) ";"
//                      ( FORWARD | Block ) ";"
void CompileRoutineDeclaration() {
  bool isFunction = CurrentToken.Kind == TokFunction;
  uint8_t kind = isFunction ? FunctionIdent : ProcedureIdent;
  NextToken();
  CheckIdent();
  IdentEntry* f = FindIdent(CurrentToken.Name);
  if (f && !(f->IsUnresolvedForward && f->Block == CurrentBlock() && f->Kind == kind)) f = nullptr;
  IdentEntry* r = f;
  if (!f) {
    DeclareIdent(CurrentToken.Name, kind, 0, 0, ValuePassing, CodeAddress(), 0, 0);
    r = NewestIdent();
    NextToken();
    if (CurrentToken.Kind == TokLParen) CompileFormalParameters(r);
    r->DataType = 0;
    if (isFunction) {
      EatToken(TokColon);
      TypeId result = TypeName();
      if (IsStructuredType(result) && result != StringType) CompileError("Structured result is not allowed");
      r->DataType = result;
    }
  } else {
    NextToken();
  }
  EatToken(TokSemicolon);
  if (!f && CurrentToken.Kind == TokIdent && CurrentToken.Name == ShortName("FORWARD", 7)) {
    r->ProcAsBlock = NewBlockNumber();
    r->IsUnresolvedForward = true;
    ForwardPlaceholder();
    NextToken();
  } else if (!f) {
    r->ProcAsBlock = NewBlockNumber();
    CompileBlock(r);
  } else {
    ResolveForward(f);
    CompileBlock(f);
    f->IsUnresolvedForward = false;
  }
  EatToken(TokSemicolon);
}

}  // namespace

// TypeSection = TYPE { Ident "=" Type ";" }
void CompileTypeSection() {
  do {
    CheckIdent();
    ShortName name = CurrentToken.Name;
    NextToken();
    EatToken(TokEq);
    TypeId t = CompileType();
    DeclareIdent(name, TypeIdent, 0, t, ValuePassing, 0, 0, 0);
    ResolveForwardTypes(name, t);
    EatToken(TokSemicolon);
  } while (MoreDeclarations());
  CheckForwardTypes();
}

// Block = { UsesClause | ConstSection | TypeSection | VarSection | RoutineDeclaration } CompoundStatement
// (a USES clause only in the program block, in the places AtUsesClause allows)
void CompileBlock(IdentEntry* routine) {
  if (BlockStackTop >= MaxNesting) CompileError("Routines nested too deeply");
  ++BlockStackTop;
  BlockStack[BlockStackTop] = routine ? routine->ProcAsBlock : 1;
  DebugBlockStart(routine, CurrentToken.Line, CurrentToken.Depth);
  // Each block has its own counters; the enclosing block's wait here.
  int64_t outerLocal = LocalDataSize, outerParam = ParamDataSize;
  LocalDataSize = 0;
  ParamDataSize = 0;
  TempArea outerTemps;
  BeginBlockTemps(outerTemps);
  bool stringResult = routine && routine->Kind == FunctionIdent && routine->DataType == StringType;
  // STRING and set value parameters: copied at the routine's entry.
  struct ValueCopy {
    int32_t Local, Param;
    TypeId Type;
  };
  std::vector<ValueCopy> valueCopies;

  if (!routine) {
    DeclarePredefinedTypes();
    DeclarePredefinedIdents();
    ProgramPrologue();
    if (RuntimeChecks) ChecksPrologue();
  } else {
    // A STRING function takes the address of its result last, after the
    // declared parameters.
    int slots = routine->NumParams + (stringResult ? 1 : 0);
    ParamFrameStart = ParamAreaStart();
    for (int i = 1; i <= routine->NumParams; ++i) {
      const ParamEntry* p = routine->Params[i];
      if (p->PassMethod == ValuePassing && (p->DataType == StringType || IsSetType(p->DataType))) {
        // A STRING or set value parameter arrives as the address of the
        // caller's value, under a name no program can write, and is copied
        // into a local variable of its own name.
        char hidden[17] = "#";
        std::memcpy(hidden + 1, p->Name.Chars, p->Name.Len);
        DeclareIdent(ShortName(hidden, p->Name.Len + 1u), VariableIdent, slots, p->DataType, ConstPassing, 0, 0, 0);
        int32_t address = NewestIdent()->Value;
        DeclareIdent(p->Name, VariableIdent, 0, p->DataType, ValuePassing, 0, 0, 0);
        valueCopies.push_back({NewestIdent()->Value, address, p->DataType});
      } else {
        DeclareIdent(p->Name, VariableIdent, slots, p->DataType, p->PassMethod, 0, 0, 0);
      }
    }
    if (stringResult)
      DeclareIdent(ShortName("RESULT", 6), VariableIdent, slots, StringType, VarPassing, 0, 0, 0);
    else if (routine->Kind == FunctionIdent)
      DeclareIdent(ShortName("RESULT", 6), VariableIdent, 0, routine->DataType, ValuePassing, 0, 0, 0);
    ParamFrameStart = 12;
  }

  ForwardJump();
  for (;;) {
    uint8_t k = CurrentToken.Kind;
    if (k == TokConst) {
      NextToken();
      CompileConstSection();
    } else if (k == TokType) {
      NextToken();
      CompileTypeSection();
    } else if (k == TokVar) {
      NextToken();
      CompileVarSection();
    } else if (k == TokProcedure || k == TokFunction) {
      CompileRoutineDeclaration();
    } else if (!routine && AtUsesClause()) {
      CompileUsesClause();
    } else {
      break;
    }
  }
  ResolveJump();
  if (routine) {
    MarkPosition(CurrentToken.Line, CurrentToken.Depth);
    // The frame holds the string temporaries below the variables, and the
    // set and WITH temporaries below those.
    int32_t frame = static_cast<int32_t>(LocalDataSize) + StringTempFrameBytes() + RoutineTempBytes(CurrentBlock());
    CheckStack(frame);
    RoutinePrologue(frame);
    for (const ValueCopy& c : valueCopies) {
      if (c.Type == StringType) {
        CopyStringParameter(c.Local, c.Param);
      } else {
        PushVarPtr(c.Local, LocalScope, 0);
        PushVarPtr(c.Param, LocalScope, 0);
        DerefPtr(PointerType);
        CopyBlock(c.Type);
      }
    }
    DebugBlockFrame();
  }
  bool scalarResult = routine && routine->Kind == FunctionIdent && !stringResult;
  CompileBody(scalarResult ? GetIdent("RESULT") : nullptr);
  if (scalarResult && !ReturnsResultInEDX(CurrentBlock())) {
    PushVarPtr(GetIdent("RESULT")->Value, LocalScope, 0);
    DerefPtr(routine->DataType);
    PopToEDX();
  }
  if (!routine) {
    if (RuntimeChecks) ConnectCheckRoutines();
    DebugBlockEpilogue();
    ProgramEpilogue();
  } else {
    DebugBlockEpilogue();
    RoutineEpilogue();
    ReturnFromRoutine(4 * (routine->NumParams + (stringResult ? 1 : 0)));
  }
  DebugBlockEnd(routine);

  while (IdentEntry* e = NewestIdent()) {
    if (e->Block != CurrentBlock()) break;
    if ((e->Kind == ProcedureIdent || e->Kind == FunctionIdent) && e->IsUnresolvedForward)
      CompileError("Unresolved forward declaration of " + e->Name.Str());
    RemoveNewestIdent();
  }
  ReleaseBlockTypes(CurrentBlock());
  EndBlockTemps(outerTemps, CurrentBlock());
  --BlockStackTop;
  LocalDataSize = outerLocal;
  ParamDataSize = outerParam;
}
