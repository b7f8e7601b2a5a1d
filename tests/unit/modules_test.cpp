// The USES clause with modules of its own: a private compiler directory
// holds the compiler, the system unit and small modules, so that the cases
// that the library's own modules do not show (a module that uses another,
// one named again, errors inside a module) can be seen.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/unit/test_support.h"

namespace {

class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.Path() / "bin");
    fs::copy_file(TARN_BINARY, dir_.Path() / "bin/tarn");
    fs::copy_file(fs::path(TARN_SOURCE_DIR) / "lib/_system.pas", dir_.Path() / "bin/_system.pas");
    Module("beta", "PROCEDURE Beta;\nBEGIN WRITELN('beta') END;\n");
    Module("alpha", "USES Beta;\nPROCEDURE Alpha;\nBEGIN Beta; WRITELN('alpha') END;\n");
    Module("ending", "CONST Ending = 1;\n");
    Module("zeta", "USES beta;\nCONST Zeta = 2;\n");
    Module("gamma", "USES NoSuch;\n");
    Module("delta", "PROCEDURE Delta;\nBEGIN\n  Missing\nEND;\n");
    Module("late", "CONST X = 1;\nUSES Beta;\n");
  }
  void Module(const std::string& name, const std::string& text) { dir_.Write("bin/" + name + ".pas", text); }

  // Compiles the program with the private compiler and runs it: its output
  // lines, or the compiler's message.
  std::string Run(const std::string& source) {
    dir_.Write("prog.pas", source);
    RunResult c = RunCommand("bin/tarn prog.pas");
    if (c.Status != 0) return c.Output;
    RunResult r = RunCommand(std::string("\"") + DOSRUN_BINARY + "\" prog.exe < /dev/null | tr -d '\\r'");
    return r.Output;
  }

  ScratchDir dir_;
};

TEST_F(Modules, ModulesUsingModulesAreReadOnceEachBeforeTheProgram) {
  struct Case {
    const char* uses;
    const char* body;
    const char* expected;
  } cases[] = {
      // a module that starts with USES; the module it needs comes first
      {"USES Alpha;", "Alpha", "beta\nalpha\n"},
      // named again after a module that read it, and named before it
      {"USES alpha, BETA;", "Alpha; Beta", "beta\nalpha\nbeta\n"},
      {"USES Beta, Alpha, Beta;", "Alpha", "beta\nalpha\n"},
      // a module that ends in a CONST section, then one that opens with USES
      {"USES Ending, Zeta;", "WRITELN(Ending + Zeta)", "3\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run(std::string("PROGRAM P;\n") + c.uses + "\nBEGIN " + c.body + " END.\n"), c.expected) << c.uses;
}

TEST_F(Modules, ModulesOfTheProgrammersOwnAreFoundBesideItThenInDirsOfI) {
  // Beside the program first: a module there wins over the library's.
  dir_.Write("beta.pas", "PROCEDURE Beta;\nBEGIN WRITELN('own beta') END;\n");
  EXPECT_EQ(Run("PROGRAM P;\nUSES Beta;\nBEGIN Beta END.\n"), "own beta\n");
  // A module uses another; DOS names have one case, so SCREEN.PAS is Screen.
  dir_.Write("SCREEN.PAS", "PROCEDURE Show;\nBEGIN WRITELN('screen') END;\n");
  dir_.Write("inc/sprites.pas", "USES Screen;\nPROCEDURE Sprite;\nBEGIN Show; WRITELN('sprite') END;\n");
  dir_.Write("game.pas", "PROGRAM G;\nUSES Sprites, Screen, Alpha;\nBEGIN Sprite; Show; Alpha END.\n");
  RunResult c = RunCommand("bin/tarn -I inc -v game.pas");
  EXPECT_EQ(c.Status, 0) << c.Output;
  // -v lists every file read, the program first, each module once.
  std::string bin = (dir_.Path() / "bin/").string();
  EXPECT_EQ(c.Output, "Read game.pas\nRead " + bin + "_system.pas\nRead inc/sprites.pas\nRead SCREEN.PAS\nRead " +
                          bin + "alpha.pas\nRead beta.pas\nWrite game.exe: " +
                          c.Output.substr(c.Output.find("Write game.exe: ") + 16));
  RunResult r = RunCommand(std::string("\"") + DOSRUN_BINARY + "\" game.exe < /dev/null | tr -d '\\r'");
  EXPECT_EQ(r.Output, "screen\nsprite\nscreen\nown beta\nalpha\n");
  // Without -I the module there is not found.
  EXPECT_EQ(Run("PROGRAM P;\nUSES Sprites;\nBEGIN END.\n"), "prog.pas(2): Unknown module: SPRITES\n");
  // A program is no module of its own.
  dir_.Write("zeta.pas", "PROGRAM Z;\nUSES Zeta;\nBEGIN WRITELN(Zeta) END.\n");
  RunResult z = RunCommand("bin/tarn zeta.pas");
  EXPECT_EQ(z.Status, 0) << z.Output;
}

TEST_F(Modules, ACycleOfModulesIsAnErrorNamingThem) {
  dir_.Write("one.pas", "USES Two;\nCONST One = 1;\n");
  dir_.Write("two.pas", "USES Three;\nCONST Two = 2;\n");
  dir_.Write("three.pas", "USES One;\nCONST Three = 3;\n");
  EXPECT_EQ(Run("PROGRAM P;\nUSES One;\nBEGIN END.\n"),
            "three.pas(1): Circular module reference: ONE -> TWO -> THREE -> ONE\n");
  dir_.Write("self.pas", "USES Self;\nCONST S = 1;\n");
  EXPECT_EQ(Run("PROGRAM P;\nUSES Self;\nBEGIN END.\n"), "self.pas(1): Circular module reference: SELF -> SELF\n");
  // Two modules that use a third are no cycle: it is read once.
  dir_.Write("left.pas", "USES Base;\nCONST L = B + 1;\n");
  dir_.Write("right.pas", "USES Base;\nCONST R = B + 2;\n");
  dir_.Write("base.pas", "CONST B = 10;\n");
  EXPECT_EQ(Run("PROGRAM P;\nUSES Left, Right;\nBEGIN WRITELN(L, ' ', R) END.\n"), "11 12\n");
}

TEST_F(Modules, MessagesNameTheFileAndLineWhereTheyArise) {
  EXPECT_EQ(Run("PROGRAM P;\nUSES Gamma;\nBEGIN END.\n"), "gamma.pas(1): Unknown module: NOSUCH\n");
  EXPECT_EQ(Run("PROGRAM P;\nUSES Delta;\nBEGIN END.\n"), "delta.pas(4): Unknown identifier: MISSING\n");
  // A USES after the first declaration of a module is an identifier there.
  EXPECT_EQ(Run("PROGRAM P;\nUSES Late;\nBEGIN END.\n"), "late.pas(2): = expected but identifier found\n");
  // The program's own lines count on after the modules.
  EXPECT_EQ(Run("PROGRAM P;\nUSES Alpha,\n  Beta;\nVAR I: INTEGER;\nBEGIN\n  J := 1\nEND.\n"),
            "prog.pas(6): Unknown identifier: J\n");
}

TEST_F(Modules, AFileThatEndsAfterItsUsesClauseIsNamedInTheMessage) {
  EXPECT_EQ(Run("PROGRAM P;USES Beta;"), "prog.pas(1): Unexpected end of program\n");
  EXPECT_EQ(Run("PROGRAM P;\nUSES Alpha, Beta;"), "prog.pas(2): Unexpected end of program\n");
}

TEST_F(Modules, AClauseOfManyNamesTakesTimeInProportion) {
  // 200,000 names took minutes while each one read was taken off the front
  // of a vector; a generous bound still catches that.
  std::string uses = "USES Beta";
  for (int i = 0; i < 200000; ++i) uses += i % 2 ? ", Beta" : ", Alpha";
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("PROGRAM P;\n" + uses + ";\nBEGIN Alpha END.\n"), "beta\nalpha\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
