// Sources longer than 65,535 lines: the compiler counts lines in full, and
// -C names the failing statement's line in full too.
#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

namespace {

// A program whose statement `statement` stands on line `line`, after an
// earlier statement that passes; the check has to find the right entry
// among those on both sides of line 65,535.
std::string ProgramWithStatementOn(int line, const std::string& statement) {
  std::string text = "program longsrc;\nvar f: text; z, i: integer;\nbegin\n  z := 0;\n";
  int at = 5;
  for (; at < line - 2; ++at) text += at % 1000 == 0 ? "  i := 1;\n" : "\n";
  text += "  writeln('before');\n";
  ++at;
  for (; at < line; ++at) text += "\n";
  text += "  " + statement + "\nend.\n";
  return text;
}

std::string CompileAndRun(const std::string& flags, int line, const std::string& statement) {
  ScratchDir dir;
  dir.Write("longsrc.pas", ProgramWithStatementOn(line, statement));
  RunResult c = RunCommand(std::string("\"") + TARN_BINARY + "\" " + flags + " longsrc.pas");
  if (c.Status != 0) return c.Output;
  RunResult r = RunCommand(std::string("\"") + DOSRUN_BINARY + "\" longsrc.exe < /dev/null 2>&1 | tr -d '\\r'");
  return r.Output;
}

TEST(LongSource, RunTimeErrorsNameLinesPastTheWord) {
  const struct {
    int line;
    const char* statement;
    const char* message;
  } cases[] = {
      {65534, "i := 7 div z;", "Runtime error 200 at longsrc.pas(65534): Division by zero"},
      {65535, "i := 7 div z;", "Runtime error 200 at longsrc.pas(65535): Division by zero"},
      {70001, "i := 7 div z;", "Runtime error 200 at longsrc.pas(70001): Division by zero"},
      {131073, "i := 7 div z;", "Runtime error 200 at longsrc.pas(131073): Division by zero"},
      // An error of the system unit names the program's statement that called it.
      {70002, "assign(f, 'NOFILE.TXT'); reset(f);", "Runtime error 2 at longsrc.pas(70002): File not found"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompileAndRun("-C", c.line, c.statement), std::string("before\n") + c.message + "\n") << c.line;
  // The compiler's own messages count the same lines.
  EXPECT_EQ(CompileAndRun("", 70003, "i := nosuch;"), "longsrc.pas(70003): Unknown identifier: NOSUCH\n");
}

}  // namespace
