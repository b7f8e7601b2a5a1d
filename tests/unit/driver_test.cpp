// The driver's path helpers and output names.
#include <gtest/gtest.h>

#include "driver/driver.h"

// The name is cut at its last dot, wherever that lies, even in a directory part: dir.x/prog
// becomes dir.exe. A dot in first place does not count, so .pas keeps its whole name.
TEST(PathHelpers, OutputNames) {
  const struct {
    const char* source;
    const char* output;
  } cases[] = {
      {"prog.pas", "prog.exe"}, {"prog", "prog.exe"},       {"a.b.pas", "a.b.exe"},
      {".pas", ".pas.exe"},     {"..\\prog", "..exe"},       {"src\\prog.pas", "src\\prog.exe"},
      {"dir.x/prog", "dir.exe"}, {"c:prog.pas", "c:prog.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeExt(c.source, ".exe"), c.output) << c.source;
}

TEST(PathHelpers, FileNameAndPath) {
  // A slash, a backslash and a colon all end the path part, and the last of them decides.
  EXPECT_EQ(ExtractFileName("src\\prog.exe"), "prog.exe");
  EXPECT_EQ(ExtractFileName("a/b:c\\d.pas"), "d.pas");
  EXPECT_EQ(ExtractFileName("plain"), "plain");
  EXPECT_EQ(ExtractFilePath("a/b/c.pas"), "a/b/");
  EXPECT_EQ(ExtractFilePath("c:x"), "c:");
  EXPECT_EQ(ExtractFilePath("plain"), "");
}

TEST(PathHelpers, ChangeExtCutsTo80) {
  std::string longName(85, 'a');
  EXPECT_EQ(ChangeExt(longName, ".exe").size(), 80u);
}
