// Host paths: file-name and directory parts, and the executable's name
// beside its source.
#include <gtest/gtest.h>

#include "paths/paths.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

TEST(Paths, OutputNameLiesBesideTheSource) {
  const struct {
    const char* source;
    const char* output;
  } cases[] = {
      {"prog.pas", "prog.exe"},
      {"prog", "prog.exe"},
      {"a.b.pas", "a.b.exe"},
      {".pas", ".pas.exe"},
      {"prog.", "prog.exe"},
      {"src\\prog.pas", "src\\prog.exe"},
      {"c:prog.pas", "c:prog.exe"},
      {"C:\\src\\game.pas", "C:\\src\\game.exe"},
      {"C:\\my.src\\game", "C:\\my.src\\game.exe"},
      // A "." of the directory part is no extension of the file.
      {"dir.d/prog", "dir.d/prog.exe"},
      {"../prog", "../prog.exe"},
      {"..\\prog", "..\\prog.exe"},
      {"d.x/.pas", "d.x/.pas.exe"},
      // A source named .exe gets its own name back; the writer refuses it.
      {"prog.exe", "prog.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeExt(c.source, ".exe"), c.output) << c.source;
}

TEST(Paths, LongPathsAreKeptWhole) {
  std::string dir(78, 'd');
  EXPECT_EQ(ChangeExt(dir + "/hello.pas", ".exe"), dir + "/hello.exe");
  std::string eighty(80, 'a');
  EXPECT_EQ(ChangeExt(eighty, ".exe"), eighty + ".exe");
  std::string deep = std::string(300, 'x') + "/" + std::string(200, 'y') + "/p.pas";
  EXPECT_EQ(ExtractFileName(deep), "p.pas");
  EXPECT_EQ(ExtractFilePath(deep).size(), deep.size() - 5);
}

TEST(Paths, FileNameAndPath) {
  EXPECT_EQ(ExtractFileName("src\\prog.exe"), "prog.exe");
  EXPECT_EQ(ExtractFileName("a/b:c\\d.pas"), "d.pas");
  EXPECT_EQ(ExtractFileName("plain"), "plain");
  EXPECT_EQ(ExtractFileName("dir/"), "");
  EXPECT_EQ(ExtractFilePath("a/b/c.pas"), "a/b/");
  EXPECT_EQ(ExtractFilePath("c:x"), "c:");
  EXPECT_EQ(ExtractFilePath("plain"), "");
}

TEST(Paths, OwnDirectory) {
  // A path that is no link: its own directory, even where no file is.
  EXPECT_EQ(OwnDirectory("some/dir/tarn"), "some/dir/");
  // A bare name: the system names the running file, here the test program.
  std::string own = OwnDirectory("tarn");
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.front(), '/');
  EXPECT_EQ(own.back(), '/');
}

TEST(Paths, FileNameAndPathOfWindowsNames) {
  EXPECT_EQ(ExtractFileName("C:\\src\\game.pas"), "game.pas");
  EXPECT_EQ(ExtractFilePath("C:\\src\\game.pas"), "C:\\src\\");
  EXPECT_EQ(ExtractFilePath("C:game.pas"), "C:");
  EXPECT_EQ(OwnDirectory("C:\\tarn\\tarn.exe"), "C:\\tarn\\");
}

// A prefix as the install lays it out: bin/ and share/tarn/.
TEST(Paths, LibraryBesideTheCompilerOrUnderShare) {
  namespace fs = std::filesystem;
  // Named after the process: suites of other build trees may run beside it.
  fs::path root = fs::temp_directory_path() / ("tarn-libdir-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "share/tarn");
  std::string bin = (root / "bin").string() + "/";
  // Neither holds the system unit: the compiler's own directory, as before.
  EXPECT_EQ(LibraryDirectory(bin), bin);
  std::ofstream(root / "share/tarn/_system.pas") << "{}";
  EXPECT_EQ(LibraryDirectory(bin), bin + "../share/tarn/");
  // One beside the compiler wins (the build tree, the Windows zip).
  std::ofstream(root / "bin/_system.pas") << "{}";
  EXPECT_EQ(LibraryDirectory(bin), bin);
  EXPECT_EQ(LibraryDirectory(""), "");
  fs::remove_all(root);
}
