// Blocks: the program body and every routine body, with the declarations in
// front of them, their frames and their clean-up.
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/checks.h"
#include "codegen/debuginfo.h"
#include "codegen/items.h"
#include "codegen/level.h"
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
#include "source/source.h"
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

// A list lent for one declaration and kept for the next: a new one is 4 KB
// to clear, and most declarations name one or two.
class NameListLease {
 public:
  NameListLease() {
    if (Free.empty()) {
      List = std::make_unique<NameList>();
    } else {
      List = std::move(Free.back());
      Free.pop_back();
      List->Count = 0;
    }
  }
  ~NameListLease() { Free.push_back(std::move(List)); }
  NameListLease(const NameListLease&) = delete;
  NameListLease& operator=(const NameListLease&) = delete;
  NameList& operator*() { return *List; }
  NameList* operator->() { return List.get(); }

 private:
  static inline std::vector<std::unique_ptr<NameList>> Free;
  std::unique_ptr<NameList> List;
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
    NameListLease list;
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
    NameListLease list;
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
      ParamEntry* p = NewParam();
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

// Pass 2 passes over the block of a routine it leaves out where reading it
// again would change nothing but the place in the text: pass 1 notes, for
// each routine's block, where the text after it starts and what reading it
// left behind. What a later routine depends on is put back instead of
// read: the item code that a plain program's first -O routine sets up, and
// the REAL constants -O placed (their cells keep pass 1's bytes). A block
// that read a directive or another file, placed other shared data, or kept
// types is read again; so is every block under -O2, whose statements are
// counted across the program.
struct PassedBlock {
  bool Usable = false;
  SourcePoint Before;             // the source once the block's first token was read
  ScanPoint After;
  int32_t Blocks = 0;             // BlockCount after it
  int32_t DataBefore = 0, DataAfter = 0;
  bool SetsItems = false;          // ResetItems ran at its start
  std::vector<PlacedReal> Reals;   // the REAL constants it placed
};
std::vector<PassedBlock> PassedBlocks;

struct BlockReading {
  bool Possible;
  bool Items;  // a plain program's -O item code set up
  uint32_t Directives, Opens, Shared, Enums;
  size_t Reals;
  int32_t Types, Data;
  int Depth;
  SourcePoint Place;
};

BlockReading StartReading() {
  bool possible = !OptimizeMore && ScanPointHere();
  return {possible, ItemsReady(), DirectivesRead(), SourceOpens(), SharedPlacements(), EnumTypesNumbered(),
          PlacedReals().size(), NumTypes, DataSize, SourceDepth, possible ? TakeSourcePoint() : SourcePoint{}};
}

bool SamePlace(const SourcePoint& a, const SourcePoint& b) {
  return a.Offset == b.Offset && a.Line == b.Line && a.Column == b.Column && a.Depth == b.Depth;
}

void NoteBlockRead(BlockId block, const BlockReading& start) {
  if (PassedBlocks.size() <= block) PassedBlocks.resize(block + 1u);
  PassedBlock& p = PassedBlocks[block];
  // A plain program sets up the item code with its first -O routine, before
  // its first token; with -Ol that places no data where pass 2 would.
  bool setsItems = ItemsReady() != start.Items;
  size_t realsFrom = setsItems ? 0 : start.Reals;
  size_t reals = PlacedReals().size() - realsFrom;
  p.Usable = start.Possible && !(setsItems && TrimLiterals) && ScanPointHere() &&
             DirectivesRead() == start.Directives && SourceOpens() == start.Opens &&
             SharedPlacements() - start.Shared == reals && EnumTypesNumbered() == start.Enums &&
             NumTypes == start.Types && SourceDepth == start.Depth;
  if (!p.Usable) return;
  p.SetsItems = setsItems;
  p.Reals.assign(PlacedReals().begin() + static_cast<std::ptrdiff_t>(realsFrom), PlacedReals().end());
  p.Before = start.Place;
  p.After = TakeScanPoint();
  p.Blocks = BlockCount;
  p.DataBefore = start.Data;
  p.DataAfter = DataSize;
}

// Pass 2: whether the block was passed over, it and every routine in it
// being left out.
bool PassOverBlock(BlockId block) {
  if (Pass != 2 || OptimizeMore || block >= PassedBlocks.size() || !PassedBlocks[block].Usable) return false;
  const PassedBlock& p = PassedBlocks[block];
  for (int32_t b = block; b <= p.Blocks; ++b)
    if (BlockIsReachable[b]) return false;
  // The same place in the same text, or a compile that pass 1 did not see.
  if (!ScanPointHere() || !SamePlace(TakeSourcePoint(), p.Before)) return false;
  if (!DataPassable(p.DataBefore, p.DataAfter)) return false;
  // ResetItems places its cells where pass 1 did, over the same bytes.
  if (p.SetsItems) ResetItems();
  for (const PlacedReal& r : p.Reals) ReplayReal(r);
  PassOverData(p.SetsItems ? DataSize : p.DataBefore, p.DataAfter);
  GoToScanPoint(p.After);
  BlockCount = p.Blocks;
  return true;
}

// RoutineDeclaration = ( PROCEDURE Ident [ FormalParameters ]
//                      | FUNCTION Ident [ FormalParameters ] ":" TypeIdent ) ";"
//                      ( FORWARD | Block ) ";"
void CompileRoutineDeclaration() {
  // A routine of the program block takes its file's level, a nested one
  // its enclosing routine's; the block around it goes on at its own.
  CodeLevel outerLevel = CurrentCodeLevel();
  CodeLevel level = outerLevel;
  if (BlockStackTop == 1) level = SourceStack[CurrentToken.Depth].Shipped ? LibraryLevel() : ProgramLevel;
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
    r->Level = level;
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
  } else {
    bool fresh = !f;
    if (fresh) r->ProcAsBlock = NewBlockNumber();
    else ResolveForward(f);
    if (!(fresh && PassOverBlock(r->ProcAsBlock))) {
      BlockReading start = StartReading();
      // A body compiles at the level its heading gave the calls.
      SetCodeLevel(static_cast<CodeLevel>(r->Level));
      CompileBlock(r);
      SetCodeLevel(outerLevel);
      if (fresh && Pass == 1) NoteBlockRead(r->ProcAsBlock, start);
    }
    r->IsUnresolvedForward = false;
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
    if (Pass == 1) PassedBlocks.clear();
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
