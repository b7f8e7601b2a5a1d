// The files the runner writes for its user (--screenshot, --sound-log,
// --status-file) and the limits given as options.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_support.hpp"
#include "test_program.hpp"

using namespace mz;
namespace fs = std::filesystem;

namespace {

const char* const kOutputs[] = {"--screenshot", "--sound-log", "--status-file"};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Outputs, OnlyARegularFileOrANewOneIsWritten) {
  // A FIFO would hold the run in open() past any time limit; a device is
  // refused before the run, and left where it is.
  Image img = program([](Asm& a) { a.print("ran").exit(0); });
  for (const char* option : kOutputs) {
    Scratch s;
    fs::path fifo = s.dir() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::vector<fs::path> targets = {fifo, s.dir() / "dir"};
    fs::create_directory(s.dir() / "dir");
    // A device like /dev/full (made here, where the runner may run as root).
    fs::path device = s.dir() / "full";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) targets.push_back(device);
    for (const fs::path& target : targets) {
      RunResult r = s.run(img, {"--max-seconds", "5", option, target.string()});
      EXPECT_EQ(r.status, 127) << option << " " << target;
      EXPECT_EQ(r.out, "") << option << " " << target;
      EXPECT_NE(r.err.find(": not a regular file"), std::string::npos) << option << " " << target << ": " << r.err;
      EXPECT_TRUE(fs::exists(fs::symlink_status(target))) << option << " " << target;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    for (const auto& e : fs::directory_iterator(s.dir()))
      for (const fs::path& target : targets)
        EXPECT_NE(e.path().filename().string().rfind(target.filename().string() + ".", 0), 0u)
            << option << ": " << e.path() << " left beside " << target;
  }
}

TEST(Outputs, TheProgramItselfIsNeverOverwritten) {
  Image img = program([](Asm& a) { a.exit(0); });
  for (const char* option : kOutputs) {
    Scratch s;
    RunResult first = s.run(img);  // writes PROG.EXE
    ASSERT_EQ(first.status, 0) << first.err;
    std::string exe = s.read("PROG.EXE");
    fs::path link = s.dir() / "root" / "LINK.EXE";
    fs::create_hard_link(s.dir() / "root" / "PROG.EXE", link);
    for (const std::string& target : {std::string("PROG.EXE"), link.string()}) {
      RunResult r = s.runFile("PROG.EXE", {option, target});
      EXPECT_EQ(r.status, 127) << option << " " << target;
      EXPECT_NE(r.err.find(": the program itself"), std::string::npos) << option << ": " << r.err;
      EXPECT_EQ(s.read("PROG.EXE"), exe) << option << " " << target;
    }
  }
}

TEST(Outputs, AFileIsReplacedWholeOrLeftAsItWas) {
  Image img = program([](Asm& a) { a.exit(3); });
  Scratch s;
  fs::path status = s.dir() / "status";
  std::ofstream(status) << "old contents, longer than the new\n";
  fs::permissions(status, fs::perms(0640));
  RunResult r = s.run(img, {"--status-file", status.string()});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(slurp(status), "exit 3\n");
  EXPECT_EQ(fs::status(status).permissions(), fs::perms(0640));
  // A status line that cannot be written (files limited to one byte, as a
  // full disk would take no more): reported, and the file stays as it was.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit one = saved;
  one.rlim_cur = 1;
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
  setrlimit(RLIMIT_FSIZE, &one);
  RunResult lost = s.runFile("PROG.EXE", {"--status-file", status.string()});
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(lost.status, 127);
  EXPECT_EQ(slurp(status), "exit 3\n");
  for (const auto& e : fs::directory_iterator(s.dir()))
    EXPECT_EQ(e.path().filename().string().rfind("status.", 0), std::string::npos) << e.path() << " left behind";
}

TEST(Outputs, TheSoundLogIsCutAt16MiB) {
  // Channel 2 at 1000 Hz, then the speaker on and off a million times: two
  // million lines, more than fit.
  Image img = program([](Asm& a) {
    a.mov(AL, 0xB6).op({0xE6, 0x43}).mov(AX, 1193).op({0xE6, 0x42}).op({0x88, 0xE0}).op({0xE6, 0x42});
    a.mov(SI, 16).label("outer").mov(CX, 0);
    a.label("l").mov(AL, 3).op({0xE6, 0x61}).mov(AL, 0).op({0xE6, 0x61}).op({0xE2, 0xF6});  // loop l
    a.op({0x4E}).jnz("outer").exit(0);  // dec si
  });
  Scratch s;
  fs::path log = s.dir() / "sound.log";
  RunResult r = s.run(img, {"--sound-log", log.string(), "--max-instructions", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("dosrun: the sound log " + log.string() + " was cut at 16 MiB"), std::string::npos) << r.err;
  std::string text = slurp(log);
  EXPECT_LE(text.size(), 16u << 20);
  EXPECT_GT(text.size(), (16u << 20) - 64);
  EXPECT_EQ(text.substr(text.size() - 10), "truncated\n");
  EXPECT_EQ(text.substr(text.find(' '), 6), " 1000\n") << text.substr(0, 40);
}

TEST(Options, LimitsThatWouldOverflowAreRefused) {
  Image img = program([](Asm& a) { a.print("ran").exit(0); });
  Scratch s;
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"--max-disk", "17592186044417"}, false},  // 2^44 + 1 MB: wrapped to 1 MB
      {{"--max-disk", "17592186044416"}, false},  // wrapped to no limit
      {{"--max-disk", "8796093022207"}, true},    // (2^63 - 1) >> 20
      {{"--max-seconds", "10000000000"}, false},  // stopped at once
      {{"--max-seconds", "9223372036"}, true},
      {{"--max-instructions", "18446744073709551615"}, true},
      {{"--max-instructions", "18446744073709551616"}, false},
  };
  for (const auto& [options, fine] : cases) {
    RunResult r = s.run(img, options);
    EXPECT_EQ(r.status, fine ? 0 : 127) << options[0] << " " << options[1] << ": " << r.err;
    EXPECT_EQ(r.out, fine ? "ran" : "") << options[0] << " " << options[1];
    if (!fine) {
      EXPECT_NE(r.err.find("dosrun: " + options[0] + " takes"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
