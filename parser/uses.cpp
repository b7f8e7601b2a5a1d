#include "parser/uses.h"

#include <string>
#include <vector>

#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "source/source.h"

namespace {

// The main file's heading is PROGRAM, a name and ";".
constexpr int HeadingTokens = 3;

}  // namespace

bool AtUsesClause() {
  if (CurrentToken.Kind != TokIdent || !(CurrentToken.Name == ShortName("USES", 4))) return false;
  const SourceFrame& f = SourceStack[SourceDepth];
  if (SourceDepth == 1) return f.Tokens == HeadingTokens + 1;
  return f.Library && f.Tokens == 1;
}

bool ModulesInUse() { return LibrariesRead() > 0; }

// UsesClause = USES Ident { "," Ident } ";"
void CompileUsesClause() {
  std::vector<std::string> files;
  do {
    NextToken();
    CheckIdent();
    std::string name = CurrentToken.Name.Str();
    std::string file;
    for (char c : name) file += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    file += ".pas";
    // Names with "_" belong to the system unit and the modules' insides.
    if (name[0] == '_') CompileError("Unknown module: " + name);
    // A module is a DOS file NAME.PAS: eight characters at most.
    if (name.size() > 8) CompileError("Module name is not a DOS file name: " + name);
    if (FindModule(file).empty()) CompileError("Unknown module: " + name);
    files.push_back(file);
    NextToken();
  } while (CurrentToken.Kind == TokComma);
  CheckToken(TokSemicolon);
  // As with the system unit, the character behind the ";" is read again
  // once the modules have ended.
  GiveBackChar(CurrentChar);
  CurrentChar = ' ';
  IncludeLibraries(files);
  NextToken();
}
