// The debug information of -g. Recorded in pass 2 only, from the same
// positions the run-time checks' line table uses; the types are copied as
// they are met, since a block's types leave the type table at its end.
#include "codegen/debuginfo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "codegen/buffers.h"
#include "paths/paths.h"
#include "source/compilation.h"
#include "source/source.h"
#include "symbols/blocks.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

bool DebugInfoWanted = false;

namespace {

using nlohmann::json;

struct Statement {
  int32_t Address;
  int File;
  int32_t Line;
};

struct OpenBlock {
  json Routine;
  int32_t Start = 0;
  int32_t Heading = 0;  // where the code after the nested routines begins
};

std::vector<std::string> Files;  // the paths as opened
std::vector<bool> FileIsLibrary;  // the system unit, the check unit, a module
std::vector<bool> FileIsOptimised;  // its routines compiled with -O's generator
std::vector<Statement> Statements;
std::vector<OpenBlock> Open;     // the blocks being compiled, outermost first
json Routines = json::array();
json Globals = json::array();
json Types = json::array();
std::map<TypeId, int> TypeIds;  // type table entry -> index in Types
std::map<TypeId, std::string> TypeNames;
int32_t CheckFailure = -1;

bool Recording() { return DebugInfoWanted && Pass == 2 && EmissionActive(); }

int FileOf(int depth) {
  const std::string& path = SourceStack[depth].OpenedPath;
  for (size_t i = 0; i < Files.size(); ++i)
    if (Files[i] == path) return static_cast<int>(i);
  Files.push_back(path);
  std::string name = ExtractFileName(SourceStack[depth].FileName);
  FileIsLibrary.push_back(SourceStack[depth].Library || name == "_system.pas" || name == "_checks.pas");
  FileIsOptimised.push_back((SourceStack[depth].Shipped ? LibraryLevel() : ProgramLevel) != PlainLevel);
  return static_cast<int>(Files.size() - 1);
}

const char* KindName(uint8_t kind) {
  switch (kind) {
    case IntegerKind: return "integer";
    case SmallIntKind: return "smallint";
    case ShortIntKind: return "shortint";
    case CharKind: return "char";
    case BooleanKind: return "boolean";
    case RealKind: return "real";
    case PointerKind: return "pointer";
    case TextKind: return "text";
    case ArrayKind: return "array";
    case RecordKind: return "record";
    case SubrangeKind: return "subrange";
    case EnumKind: return "enum";
    case SetKind: return "set";
    default: return "untyped";
  }
}

// The index of type t in Types, describing it (and what it names) first
// when it is new. A pointer's entry exists before its target's, so that a
// list node that points at its own type ends the recursion.
int DebugTypeId(TypeId t) {
  auto found = TypeIds.find(t);
  if (found != TypeIds.end()) return found->second;
  const TypeEntry& e = TypeTable[t];
  int id = static_cast<int>(Types.size());
  TypeIds[t] = id;
  Types.push_back(json::object());
  json d;
  d["kind"] = t == StringType ? "string" : KindName(e.Kind);
  if (e.Kind != UntypedKind && e.Kind != ForwardKind) d["size"] = TypeSize(t);
  if (auto n = TypeNames.find(t); n != TypeNames.end()) d["name"] = n->second;
  switch (e.Kind) {
    case SubrangeKind:
      d["base"] = DebugTypeId(e.BaseType);
      d["low"] = e.Low;
      d["high"] = e.High;
      if (e.Width) d["unsigned"] = true;  // BYTE and WORD: 1 or 2 bytes without a sign
      break;
    case EnumKind: {
      // The constants are declared while the type is: their names by ordinal.
      std::vector<std::string> names(static_cast<size_t>(e.High - e.Low + 1));
      for (IdentEntry* c = IdentTable; c; c = c->Next)
        if (c->Kind == ConstantIdent && c->DataType == t && c->Value >= e.Low && c->Value <= e.High)
          names[static_cast<size_t>(c->Value - e.Low)] = c->Name.Str();
      d["low"] = e.Low;
      d["high"] = e.High;
      d["names"] = names;
      break;
    }
    case SetKind:
      // The bytes Low..High of the elements' bit map, element v in bit v MOD 8 of byte v DIV 8.
      if (e.BaseType != 0) d["element"] = DebugTypeId(e.BaseType);
      d["low"] = e.Low;
      d["high"] = e.High;
      break;
    case ArrayKind:
      d["index"] = DebugTypeId(e.IndexType);
      d["low"] = LowBound(e.IndexType);
      d["high"] = HighBound(e.IndexType);
      d["element"] = DebugTypeId(e.BaseType);
      break;
    case RecordKind: {
      json fields = json::array();
      for (int i = 1; i <= e.NumFields; ++i) {
        const FieldEntry* f = e.Fields[i];
        fields.push_back({{"name", f->Name.Str()}, {"type", DebugTypeId(f->DataType)}, {"offset", f->Offset}});
      }
      d["fields"] = fields;
      break;
    }
    case PointerKind:
      if (e.BaseType != 0) d["target"] = DebugTypeId(e.BaseType);
      break;
    default:
      break;
  }
  Types[static_cast<size_t>(id)] = d;
  return id;
}

const char* PassingName(uint8_t method) {
  return method == VarPassing ? "var" : method == ConstPassing ? "const" : "value";
}

}  // namespace

void ResetDebugInfo() {
  Files.clear();
  FileIsLibrary.clear();
  FileIsOptimised.clear();
  Statements.clear();
  Open.clear();
  Routines = json::array();
  Globals = json::array();
  Types = json::array();
  TypeIds.clear();
  TypeNames.clear();
  CheckFailure = -1;
}

void DebugCheckFailure() {
  if (DebugInfoWanted && Pass == 2) CheckFailure = CodeSize;
}

void DebugStatement(int32_t line, int depth) {
  if (!Recording()) return;
  int file = FileOf(depth);
  if (!Statements.empty()) {
    Statement& last = Statements.back();
    // A statement that emitted nothing shares its address with the next.
    if (last.Address == CodeSize) {
      last = {CodeSize, file, line};
      return;
    }
    if (last.Line == line && last.File == file) return;
  }
  Statements.push_back({CodeSize, file, line});
}

void DebugBlockStart(const IdentEntry* routine, int32_t line, int depth) {
  if (!Recording()) return;
  OpenBlock b;
  b.Start = b.Heading = CodeSize;
  b.Routine["name"] = routine ? routine->Name.Str() : std::string("PROGRAM");
  b.Routine["kind"] = !routine ? "program" : routine->Kind == FunctionIdent ? "function" : "procedure";
  b.Routine["level"] = BlockStackTop;
  b.Routine["start"] = CodeSize;
  b.Routine["file"] = FileOf(depth);
  b.Routine["line"] = line;
  Open.push_back(std::move(b));
}

void DebugBlockFrame() {
  if (!Recording() || Open.empty()) return;
  OpenBlock& b = Open.back();
  b.Routine["frame"] = CodeSize;
  // The heading's position stood before the frame was built; a stop there
  // could not see the routine's variables yet.
  for (auto it = Statements.rbegin(); it != Statements.rend() && it->Address >= b.Heading; ++it)
    it->Address = CodeSize;
  while (Statements.size() >= 2 && Statements[Statements.size() - 2].Address == CodeSize)
    Statements.erase(Statements.end() - 2);
}

void DebugBlockEpilogue() {
  if (!Recording() || Open.empty()) return;
  Open.back().Routine["epilogue"] = CodeSize;
}

void DebugBlockEnd(const IdentEntry* routine) {
  if (!Recording() || Open.empty()) return;
  OpenBlock b = std::move(Open.back());
  Open.pop_back();
  b.Routine["end"] = CodeSize;
  // Type names: every visible TYPE declaration; of two names for one type
  // (LONGINT = INTEGER) the first declared, which the walk meets last.
  for (IdentEntry* e = IdentTable; e; e = e->Next)
    if (e->Kind == TypeIdent && !TypeIds.count(e->DataType)) TypeNames[e->DataType] = e->Name.Str();
  json params = json::array(), locals = json::array();
  std::vector<const IdentEntry*> vars;
  for (IdentEntry* e = IdentTable; e && e->Block == CurrentBlock(); e = e->Next)
    if (e->Kind == VariableIdent) vars.push_back(e);
  // A STRING value parameter arrives under a hidden name (#NAME) and is
  // copied into a local of its own name: shown as the parameter.
  std::vector<std::string> copied;
  for (const IdentEntry* e : vars)
    if (e->Name.Len > 0 && e->Name.Chars[0] == '#') copied.push_back(e->Name.Str().substr(1));
  for (auto it = vars.rbegin(); it != vars.rend(); ++it) {  // in the order of the text
    const IdentEntry* e = *it;
    std::string name = e->Name.Str();
    if (name.empty() || name[0] == '#') continue;
    if (!routine) {
      Globals.push_back({{"name", name}, {"type", DebugTypeId(e->DataType)}, {"address", e->Value}});
      continue;
    }
    // Passed by address: VAR, and CONST of an array, a record or a string.
    bool byAddress = e->Value > 0 && (e->PassMethod == VarPassing ||
                                      (e->PassMethod == ConstPassing && IsStructuredType(e->DataType)));
    json v = {{"name", name}, {"type", DebugTypeId(e->DataType)}, {"offset", e->Value}};
    if (byAddress) v["byAddress"] = true;
    bool copy = std::find(copied.begin(), copied.end(), name) != copied.end();
    if (routine->Kind == FunctionIdent && name == "RESULT") {
      b.Routine["result"] = v;
    } else if (e->Value > 0 || copy) {
      v["passing"] = copy ? "value" : PassingName(e->PassMethod);
      v["byAddress"] = byAddress;
      params.push_back(v);
    } else {
      locals.push_back(v);
    }
  }
  if (!routine) {
    // The program block: its main file, at the line of its BEGIN.
    int main = FileOf(1);
    b.Routine["file"] = main;
    for (const Statement& st : Statements)
      if (st.Address >= b.Heading && st.File == main) {
        b.Routine["line"] = st.Line;
        break;
      }
  }
  if (routine) {
    b.Routine["params"] = params;
    b.Routine["locals"] = locals;
    // BP+8: the frame of the routine around this one, for its variables.
    if (BlockStackTop > 2) b.Routine["staticLink"] = 8;
  }
  Routines.push_back(std::move(b.Routine));
  if (!Open.empty()) Open.back().Heading = CodeSize;
  // This block's types leave the table now; their entries may be reused.
  for (auto it = TypeIds.begin(); it != TypeIds.end();) {
    if (TypeTable[it->first].Block == CurrentBlock() && it->first > 11) {
      TypeNames.erase(it->first);
      it = TypeIds.erase(it);
    } else {
      ++it;
    }
  }
}

bool WriteDebugInfo(const std::string& path, const std::string& executable) {
  json files = json::array();
  for (size_t i = 0; i < Files.size(); ++i) {
    const std::string& f = Files[i];
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(f, ec);
    std::string name = ExtractFileName(f);
    files.push_back({{"name", name},
                     {"path", ec ? f : full.lexically_normal().string()},
                     {"library", FileIsLibrary[i]},
                     {"optimized", FileIsOptimised[i]}});
  }
  json statements = json::array();
  for (const Statement& s : Statements) statements.push_back({s.Address, s.File, s.Line});
  json doc = {{"format", "tarn-debug"},
              {"version", 1},
              {"executable", ExtractFileName(executable)},
              {"optimized", ProgramLevel != PlainLevel},
              {"checks", RuntimeChecks},
              {"files", files},
              {"statements", statements},
              {"routines", Routines},
              {"globals", Globals},
              {"types", Types}};
  if (CheckFailure >= 0) doc["checkFailure"] = CheckFailure;
  std::ofstream out(path, std::ios::binary);
  out << doc.dump(1) << "\n";
  return static_cast<bool>(out);
}
