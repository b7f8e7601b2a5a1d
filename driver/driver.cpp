/*
 * Runs one compile from the command line to the exit status. Options land partly in global flags
 * and partly in a CommandLine, and the flags then fix the code level. The main source is read
 * twice through the same CompileProgram: pass 1 records which blocks call which, the driver then
 * marks the reachable blocks and sizes the kept literals, and pass 2 uses both results. ResetPass
 * must come before each pass, and the scanner is reset once the source is open. The executable is
 * written after pass 2, and a CompileAbort ends the run with status 1.
 */
#include "driver/driver.h"

#include <cstdio>
#include <string>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/debuginfo.h"
#include "codegen/ops.h"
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

const char* const TarnVersion = "0.7.14";

namespace {

void PrintUsage(const std::string& self) {
  std::printf("TARN compiler, written by the TARN developers.\n");
  std::printf("Free to use, study and share.\n");
  std::printf("TARN - Pascal x86 16-bit Compiler, Version %s\n", TarnVersion);
  std::printf("\n");
  std::printf("Usage:\n");
  std::printf("\t%s [options] file.pas\n", self.c_str());
  std::printf("Options (before or after the file name):\n");
  std::printf("\t-o FILE     write the executable to FILE (default: file.exe beside file.pas)\n");
  std::printf("\t-O          optimise the generated code\n");
  std::printf("\t-Ol         as -O, and drop the literals of routines left out\n");
  std::printf("\t-O2         -O and more: conditions as jumps, CASE tables, WHILE tested at the end\n");
  std::printf("\t-C          add run-time checks to the generated code\n");
  std::printf("\t-g          write debug information to file.dbg beside the executable\n");
  std::printf("\t--positions errors give the line and column of their token: file(line,column)\n");
  std::printf("\t-I DIR      look for the modules of USES in DIR too (after the source's directory)\n");
  std::printf("\t-v          list the files read\n");
  std::printf("\t-h, --help  print this text\n");
  std::printf("\t--version   print the version\n");
  std::printf("\t--          what follows is a file name, even if it begins with -\n");
}

// What the command line asks for.
struct CommandLine {
  // Arguments that are not options; RunCompiler accepts exactly one.
  std::vector<std::string> Names;
  std::string Output;  // empty: beside the source
  std::vector<std::string> ModuleDirs;  // -I, in order
  bool Help = false, Version = false, Verbose = false;
  std::string Error;   // the first mistake, if any
};

// Reads left to right and stops at the first mistake. It only ever switches the global flags on,
// so the caller must clear them first.
CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine c;
  bool optionsEnded = false;
  for (int i = 1; i < argc && c.Error.empty(); ++i) {
    std::string a = argv[i];
    // An empty argument or a lone "-" counts as a file name. "-Iunits" yields "units", while "-I"
    // and "-o" alone take the next argument whatever it looks like, even "-v".
    if (optionsEnded || a.size() < 2 || a[0] != '-') c.Names.push_back(a);
    else if (a == "--") optionsEnded = true;
    else if (a == "-O") OptimizeCode = true;
    else if (a == "-Ol") OptimizeCode = TrimLiterals = true;
    else if (a == "-O2") OptimizeCode = OptimizeMore = TrimLiterals = true;
    else if (a == "-C") RuntimeChecks = true;
    else if (a == "-g") DebugInfoWanted = true;
    else if (a == "--positions") ExactPositions = true;
    else if (a == "-v") c.Verbose = true;
    else if (a.rfind("-I", 0) == 0 && a.size() > 2) c.ModuleDirs.push_back(a.substr(2));
    else if (a == "-I" && i + 1 == argc) c.Error = "Option -I needs a directory";
    else if (a == "-I") c.ModuleDirs.push_back(argv[++i]);
    else if (a == "-h" || a == "--help") c.Help = true;
    else if (a == "--version") c.Version = true;
    else if (a != "-o") c.Error = "Unknown option: " + a;
    else if (i + 1 == argc) c.Error = "Option -o needs a file name";
    else c.Output = argv[++i];
  }
  return c;
}

}  // namespace

// Leaves the call graph and the data log alone, because they are cleared once per compile.
void ResetPass() {
  ResetIdents();
  ResetTypes();
  ResetBlocks();
  ResetBuffers();
  ResetJumpTargets();
  ResetParser();
  ResetDebugInfo();
}

void CompileProgram() {
  NextToken();
  EatToken(TokProgram);
  CheckIdent();
  NextToken();
  // Only checked, not eaten: eating it would fetch the next token from the main file before the
  // units are in place.
  CheckToken(TokSemicolon);
  // The system unit reads as if it stood right after the ";": the character
  // already read behind it goes back to the main file.
  GiveBackChar(CurrentChar);
  // The blank stands in for the character given back, which would otherwise be read twice.
  CurrentChar = ' ';
  // With -C the check unit follows the system unit: it is read once the
  // system unit ends.
  if (RuntimeChecks) IncludeUnit("_checks.pas");
  // Included last and therefore read first, ahead of the check unit and the rest of the main file.
  IncludeUnit("_system.pas");
  NextToken();
  // Block 1 is the program body; routines take their numbers after it.
  BlockCount = 1;
  CompileBlock(nullptr);
  CheckToken(TokPeriod);
}

void ReleaseAfterError() {
  ReleaseSymbolTables();
  CloseSource();
}

int RunCompiler(int argc, char** argv) {
  OptimizeCode = OptimizeMore = RuntimeChecks = ExactPositions = DebugInfoWanted = TrimLiterals = false;
  std::string self = ExtractFileName(argc > 0 && argv[0] ? argv[0] : "tarn");
  CommandLine line = ParseCommandLine(argc, argv);
  // The program's own code keeps this level; the library's routines raise
  // it to -O for themselves (codegen/level.h).
  ProgramLevel = OptimizeMore ? Opt2Level : OptimizeCode ? OptLevel : PlainLevel;
  CallerPopsAlignment = ProgramLevel == PlainLevel;
  if (!line.Error.empty()) {
    std::printf("%s: %s\n", self.c_str(), line.Error.c_str());
    return 1;
  }
  // Text that was asked for needs no file name and ends with status 0; the usage shown for a wrong
  // number of names ends with 1.
  if (line.Help || line.Version) {
    if (line.Help) PrintUsage(self);
    else std::printf("TARN - Pascal x86 16-bit Compiler, Version %s\n", TarnVersion);
    return 0;
  }
  if (line.Names.size() != 1) {
    PrintUsage(self);
    return 1;
  }
  std::string source = line.Names[0];
  std::string output = line.Output.empty() ? ChangeExt(source, ".exe") : line.Output;
  try {
    CompilerDir = LibraryDirectory(OwnDirectory(argv[0]));
    // USES looks beside the program first, then in the -I directories, and
    // last among the library's modules.
    ModuleDirs = {ExtractFilePath(source)};
    for (std::string d : line.ModuleDirs) {
      // "units" becomes "units/"; an empty directory stays empty.
      if (!d.empty() && d.back() != '/' && d.back() != '\\') d += '/';
      ModuleDirs.push_back(d);
    }
    ModuleDirs.push_back(CompilerDir);
    ResetCallGraph();
    ResetDataLog();
    GlobalDataBase = 0;
    CurrentLine = 0;
    MarkTokenStart(0, 0, 0);
    SourceDepth = 1;
    SourceStack[1].FileName = source;

    ResetPass();
    Pass = 1;
    OpenMainSource(source);
    ResetScanner();
    CompileProgram();
    CloseSource();

    // Follows the calls noted in pass 1, starting at the program block; pass 2 leaves out routines
    // whose blocks are not reached.
    MarkReachable(1);
    // Global variables follow the literals that pass 2 places.
    GlobalDataBase = KeptDataSize();

    // Block numbers start afresh and must come out as in pass 1, since they index what that pass
    // found out about each block.
    ResetPass();
    Pass = 2;
    OpenMainSource(source);
    ResetScanner();
    CompileProgram();
    CloseSource();

    if (line.Verbose)
      for (const std::string& f : FilesRead()) std::printf("Read %s\n", f.c_str());
    // With -Ol pass 2 must place what pass 1 foresaw, or the literals would
    // run into the global variables.
    if (TrimLiterals && DataSize != GlobalDataBase) CompileError("Internal fault: Literal data moved");
    // An error in either pass skips this line, so the output file is not touched then.
    WriteExecutable(output);
    // Named after the output, not the source: "-o out/a.exe" gives "out/a.dbg". If this fails, the
    // executable is already written, yet the status is 1.
    if (DebugInfoWanted && !WriteDebugInfo(ChangeExt(output, ".dbg"), output)) {
      std::printf("%s: cannot write %s\n", self.c_str(), ChangeExt(output, ".dbg").c_str());
      return 1;
    }
  } catch (const CompileAbort&) {
    ReleaseAfterError();
    return 1;
  }
  return 0;
}
