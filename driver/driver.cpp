#include "driver/driver.h"

#include <cstdio>
#include <vector>

#include "codegen/buffers.h"
#include "output/executable.h"
#include "paths/paths.h"
#include "parser/parser.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "source/source.h"
#include "symbols/idents.h"
#include "symbols/scope.h"
#include "symbols/types.h"

int32_t Pass = 1;
int32_t BlockCount = 0;
std::bitset<MaxBlocks + 1> CallMatrix[MaxBlocks + 1];
bool BlockIsReachable[MaxBlocks + 1];
int32_t GlobalDataBase = 0;
bool OptimizeCode = false;
bool RuntimeChecks = false;

const char* const TarnVersion = "0.7.14";

namespace {

void PrintUsage(const char* argv0) {
  std::printf("TARN compiler, written by the TARN developers.\n");
  std::printf("Free to use, study and share.\n");
  std::printf("TARN - Pascal x86 16-bit Compiler, Version %s\n", TarnVersion);
  std::printf("\n");
  std::printf("Usage:\n");
  std::printf("\t%s file.pas\n", ExtractFileName(argv0 ? argv0 : "tarn").c_str());
}

}  // namespace

void ResetPass() {
  FreeIdentTable();
  NumTypes = 0;
  BlockCount = 0;
  BlockStackTop = 0;
  CodeSize = 0;
  JumpStackTop = 0;
  DataSize = 0;
  RelocationCount = 0;
  GlobalDataSize = 0;
  ExpressionNesting = StatementNesting = 0;
}

void SetCalled(uint8_t caller, uint8_t callee) { CallMatrix[caller].set(callee); }

void MarkReachable(uint8_t block) {
  BlockIsReachable[block] = true;
  for (int i = 1; i <= BlockCount && i <= MaxBlocks; ++i)
    if (CallMatrix[block].test(static_cast<size_t>(i)) && !BlockIsReachable[i])
      MarkReachable(static_cast<uint8_t>(i));
}

uint8_t NewBlockNumber() {
  if (BlockCount >= MaxBlocks) CompileError("Too many procedures and functions");
  return static_cast<uint8_t>(++BlockCount);
}

void CompileProgram() {
  NextToken();
  EatToken(TokProgram);
  CheckIdent();
  NextToken();
  CheckToken(TokSemicolon);
  // The system unit reads as if it stood right after the ";": the character
  // already read behind it goes back to the main file.
  GiveBackChar(CurrentChar);
  CurrentChar = ' ';
  IncludeSource("_system.pas");
  NextToken();
  BlockCount = 1;
  CompileBlock(nullptr);
  CheckToken(TokPeriod);
}

int RunCompiler(int argc, char** argv) {
  OptimizeCode = RuntimeChecks = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-O") OptimizeCode = true;
    else if (a == "-C") RuntimeChecks = true;
    else names.push_back(a);
  }
  if (names.size() != 1) {
    PrintUsage(argc > 0 ? argv[0] : nullptr);
    return 1;
  }
  std::string source = names[0];
  try {
    CompilerDir = OwnDirectory(argv[0]);
    for (bool& r : BlockIsReachable) r = false;
    for (auto& row : CallMatrix) row.reset();
    GlobalDataBase = 0;
    CurrentLine = 0;
    SourceDepth = 1;
    SourceStack[1].FileName = source;

    ResetPass();
    Pass = 1;
    OpenMainSource(source);
    CompileProgram();
    CloseSource();

    MarkReachable(1);
    GlobalDataBase = DataSize;

    ResetPass();
    Pass = 2;
    OpenMainSource(source);
    CompileProgram();
    CloseSource();

    WriteExecutable(ChangeExt(source, ".exe"));
  } catch (const CompileAbort&) {
    return 1;
  }
  return 0;
}
