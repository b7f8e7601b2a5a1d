// Program time: the clock that advances with the instructions executed, the
// services that read it, the timer chip, and the speaker's tones.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "clock.hpp"
#include "pit.hpp"
#include "run_support.hpp"
#include "test_program.hpp"

using namespace mz;

namespace {


std::vector<unsigned> hexWords(const std::string& s) {
  std::istringstream in(s);
  std::vector<unsigned> v;
  for (std::string w; in >> w;) v.push_back(unsigned(std::stoul(w, nullptr, 16)));
  return v;
}

Asm& printCx(Asm& a) { return a.op({0x89, 0xC8}).printAx(); }  // mov ax, cx
Asm& printDx(Asm& a) { return a.op({0x89, 0xD0}).printAx(); }  // mov ax, dx
Asm& waitUs(Asm& a, std::uint32_t us) {
  return a.mov(AH, 0x86).mov(CX, std::uint16_t(us >> 16)).mov(DX, std::uint16_t(us)).intr(0x15);
}

TEST(Clock, CalendarOfTheProgramClock) {
  using dosrun::kClocksPerDay;
  struct Case {
    std::uint64_t clocks;
    dosrun::Calendar want;
  };
  const Case cases[] = {
      {0, {1995, 6, 1, 4, 0, 0, 0, 0}},
      {kClocksPerDay / 2, {1995, 6, 1, 4, 12, 0, 0, 0}},
      {kClocksPerDay - 1, {1995, 6, 1, 4, 23, 59, 59, 99}},
      {kClocksPerDay, {1995, 6, 2, 5, 0, 0, 0, 0}},
      {kClocksPerDay * 273 + kClocksPerDay / 24 * 13 + 1000, {1996, 2, 29, 4, 13, 0, 0, 0}},
      {kClocksPerDay * 214, {1996, 1, 1, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    dosrun::Calendar got = dosrun::ProgramClock::calendar(c.clocks);
    const int g[] = {got.year, got.month, got.day, got.weekday, got.hour, got.minute, got.second, got.hundredths};
    const int w[] = {c.want.year, c.want.month, c.want.day, c.want.weekday,
                     c.want.hour, c.want.minute, c.want.second, c.want.hundredths};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g[i], w[i]) << "clocks " << c.clocks << ", field " << i;
  }
}

// Each run starts at noon on Thursday 1 June 1995; a second of waiting is
// 18 ticks later, whatever the host's clock says.
TEST(Clock, ServicesSeeTheSameTimeOnEveryRun) {
  Image img = program([](Asm& a) {
    auto readAll = [&] {
      a.mov(AH, 0x00).intr(0x1A);
      printCx(a);
      printDx(a);
      a.mov(AH, 0x2C).intr(0x21);
      printCx(a);
      printDx(a);
      a.mov(AH, 0x02).intr(0x1A);
      printCx(a);
      printDx(a);
    };
    readAll();
    a.mov(AH, 0x2A).intr(0x21).printAx();
    printCx(a);
    printDx(a);
    a.mov(AH, 0x04).intr(0x1A);
    printCx(a);
    printDx(a);
    waitUs(a, 1'000'000).printCarry();
    readAll();
    // The tick count in the BIOS data area agrees.
    a.mov(AX, 0x0040).op({0x8E, 0xD8}).op({0xA1, 0x6C, 0x00}).printAx().exit(0);
  });
  const std::string want =
      "000C 0058 0C00 0000 1200 0000 2A04 07CB 0601 1995 0601 N 000C 006A 0C00 0100 1200 0100 006A ";
  Scratch s;
  for (int run = 0; run < 2; ++run) {
    RunResult r = s.run(img);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(Clock, MidnightPassesWithTheTickCount) {
  Image img = program([](Asm& a) {
    a.mov(AH, 0x01).mov(CX, 0x0018).mov(DX, 0x00AF).intr(0x1A);  // the last tick of the day
    a.mov(AH, 0x2C).intr(0x21);
    printCx(a);
    printDx(a);
    waitUs(a, 1'000'000).printCarry();
    a.mov(AH, 0x00).intr(0x1A).printAx();  // AL 1: midnight passed
    printCx(a);
    printDx(a);
    a.mov(AH, 0x00).intr(0x1A).printAx();  // told once
    a.mov(AH, 0x2A).intr(0x21).printAx();
    printCx(a);
    printDx(a).exit(0);
  });
  Scratch s;
  RunResult r = s.run(img);
  EXPECT_EQ(r.out, "173B 3B5E N 0001 0000 0011 0000 2A05 07CB 0602 ");
  EXPECT_EQ(r.status, 0) << r.err;
}

// ---------------------------------------------------------------- timer chip

// The chip alone, at exact clocks.
TEST(TimerChip, CountsOutputsAndTones) {
  dosrun::TimerChip t;
  auto in = [&](unsigned port, std::uint64_t at) {
    std::uint8_t v = 0;
    EXPECT_TRUE(t.read(port, at, v));
    return unsigned(v);
  };
  auto count = [&](unsigned ch, std::uint64_t at) {
    t.write(0x43, std::uint8_t(ch << 6), at);  // latch
    unsigned lo = in(0x40 + ch, at + 5);       // the latch holds
    return lo | in(0x40 + ch, at + 9) << 8;
  };
  // Channel 0, mode 3 from 65536 at clock 0: down by two, twice a period.
  const std::pair<std::uint64_t, unsigned> square[] = {{0, 0}, {1, 65534}, {32767, 2}, {32768, 0}, {98305, 65534}};
  for (const auto& [at, want] : square) EXPECT_EQ(count(0, at), want) << "channel 0 at " << at;
  EXPECT_EQ(count(1, 1000 * 18 + 5), 13u);  // refresh: mode 2 from 18
  // Channel 2, mode 0 from 1000 loaded at clock 100: output rises at 0, the
  // count wraps on.
  t.write(0x43, 0xB0, 50);
  t.write(0x42, 0xE8, 60);
  t.write(0x42, 0x03, 100);
  const std::tuple<std::uint64_t, unsigned, unsigned> oneShot[] = {
      {110, 990, 0x00}, {1099, 1, 0x00}, {1100, 0, 0x20}, {1101, 0xFFFF, 0x20}};
  for (const auto& [at, want, out] : oneShot) {
    EXPECT_EQ(count(2, at), want) << "channel 2 at " << at;
    EXPECT_EQ(in(0x61, at) & 0x20, out) << "output at " << at;
  }
  // Read-back of channel 2's status: output, access, mode; then its count.
  t.write(0x43, 0xC8, 1200);
  EXPECT_EQ(in(0x42, 1300), 0xB0u);
  EXPECT_EQ(in(0x42, 1300) | in(0x42, 1400) << 8, 0xFFFFu - 99);
  // Low byte only.
  t.write(0x43, 0x90, 2000);
  t.write(0x42, 0x50, 2000);
  EXPECT_EQ(in(0x42, 2010), 0x50u - 10);
  // The tone: square wave, gate and speaker bits on.
  EXPECT_EQ(t.tone(), 0u);
  t.write(0x43, 0xB6, 3000);
  t.write(0x42, 2712 & 0xFF, 3000);
  t.write(0x42, 2712 >> 8, 3000);
  EXPECT_EQ(t.tone(), 0u);
  t.write(0x61, 0x03, 3000);
  EXPECT_EQ(t.tone(), 440u);
  EXPECT_EQ(in(0x61, 3000) & 0x0F, 0x03u);
  t.write(0x61, 0x01, 3000);
  EXPECT_EQ(t.tone(), 0u);
  std::uint8_t v = 0;
  EXPECT_FALSE(t.read(0x60, 0, v));
  EXPECT_FALSE(t.write(0x20, 0x20, 0));
}

// Reads the latched count of channel `ch` into AX.
Asm& readCount(Asm& a, std::uint8_t ch) {
  return a.op({0xE4, std::uint8_t(0x40 + ch)}).op({0x88, 0xC4}).op({0xE4, std::uint8_t(0x40 + ch)})  // in; mov ah, al
      .op({0x86, 0xE0});                                                                           // xchg al, ah
}
Asm& out(Asm& a, std::uint8_t port, std::uint8_t v) { return a.mov(AL, v).op({0xE6, port}); }

TEST(TimerChip, CountsAtTheProgramClocksPace) {
  Image img = program([](Asm& a) {
    // Channel 0, the BIOS's square wave: the count falls by two a clock.
    out(a, 0x43, 0x00);
    readCount(a, 0).printAx();
    out(a, 0x43, 0x00);
    waitUs(a, 1000);
    readCount(a, 0).printAx();  // latched before the wait
    out(a, 0x43, 0x00);
    readCount(a, 0).printAx();
    // Channel 2 one-shot from 5000; its output (61h bit 5) rises at 0.
    out(a, 0x43, 0xB0);
    out(a, 0x42, 0x88);
    out(a, 0x42, 0x13);
    a.op({0xE4, 0x61}).op({0x24, 0x20}).printAx();  // and al, 20h
    waitUs(a, 4000);
    out(a, 0x43, 0x80);
    readCount(a, 2).printAx();
    waitUs(a, 1000);
    out(a, 0x43, 0x80);
    readCount(a, 2).printAx();
    a.op({0xE4, 0x61}).op({0x24, 0x20}).printAx();
    // Read-back of channel 2: status (output, access, mode), then its count.
    out(a, 0x43, 0xC8);
    a.op({0xE4, 0x42}).op({0xB4, 0x00}).printAx();  // mov ah, 0
    readCount(a, 2).printAx().exit(0);
  });
  Scratch s;
  RunResult r = s.run(img);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<unsigned> v = hexWords(r.out);
  ASSERT_EQ(v.size(), 9u) << r.out;
  const unsigned ms = 1193;     // clocks of a millisecond
  const unsigned between = 300;  // the instructions between two reads, twice
  auto fell = [](unsigned from, unsigned to) { return (from - to) & 0xFFFF; };
  EXPECT_GT(fell(v[0], v[1]), 0u) << r.out;
  EXPECT_LT(fell(v[0], v[1]), between) << r.out;
  EXPECT_GE(fell(v[1], v[2]), 2 * ms) << r.out;
  EXPECT_LT(fell(v[1], v[2]), 2 * ms + between) << r.out;
  EXPECT_EQ(v[0] % 2, 0u);
  EXPECT_EQ(v[3] & 0xFF, 0x00u);  // output low while counting
  EXPECT_GE(fell(5000, v[4]), 4 * ms);
  EXPECT_LT(fell(5000, v[4]), 4 * ms + between);
  EXPECT_GE(fell(5000, v[5]), 5 * ms);  // past 0, the count wraps
  EXPECT_LT(fell(5000, v[5]), 5 * ms + 2 * between);
  EXPECT_GT(v[5], 60000u);
  EXPECT_EQ(v[6] & 0xFF, 0x20u);
  EXPECT_EQ(v[7] & 0xFF, 0xB0u);  // output high, low then high byte, mode 0
  EXPECT_LT(fell(v[5], v[8]), between);
}

// ---------------------------------------------------------------- speaker

TEST(Speaker, EachToneChangeIsLogged) {
  Image img = program([](Asm& a) {
    auto tone = [&](std::uint16_t divisor) {
      out(a, 0x43, 0xB6);
      out(a, 0x42, std::uint8_t(divisor));
      out(a, 0x42, std::uint8_t(divisor >> 8));
    };
    auto speaker = [&](bool on) {
      a.op({0xE4, 0x61});
      a.op(on ? std::initializer_list<std::uint8_t>{0x0C, 0x03} : std::initializer_list<std::uint8_t>{0x24, 0xFC});
      a.op({0xE6, 0x61});
    };
    tone(2712);  // 440 Hz, silent yet
    speaker(true);
    waitUs(a, 500'000);
    tone(1193);  // 1000 Hz
    speaker(true);  // no change
    speaker(false);
    tone(100);      // silent: nothing to log
    speaker(true);
    a.exit(0);
  });
  Scratch s;
  std::string log = (s.dir() / "sound.log").string();
  std::string first;
  for (int run = 0; run < 2; ++run) {
    RunResult r = s.run(img, {"--sound-log", log, "--count"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream f(log);
    std::stringstream text;
    text << f.rdbuf();
    if (run == 0) first = text.str();
    EXPECT_EQ(text.str(), first) << "the same on every run";
    std::istringstream lines(text.str());
    std::vector<std::pair<unsigned long, std::string>> got;
    unsigned long at = 0;
    for (std::string hz; lines >> at >> hz;) got.push_back({at, hz});
    ASSERT_EQ(got.size(), 4u) << text.str();
    // The wait counts as the instructions of its half second; the changes
    // after it share one block.
    EXPECT_GE(got[1].first - got[0].first, 596591u) << text.str();
    EXPECT_LT(got[1].first - got[0].first, 596591u + 100) << text.str();
    const char* hz[] = {"440", "1000", "off", "11932"};
    unsigned long total = std::stoul(r.err.substr(r.err.find(':') + 1));
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].second, hz[i]) << text.str();
      if (i > 0) {
        EXPECT_LE(got[i - 1].first, got[i].first) << text.str();
      }
      EXPECT_LE(got[i].first, total + 596591);
    }
  }
  RunResult r = s.run(img, {"--sound-log", (s.dir() / "no" / "such.log").string()});
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.err.find("cannot write the sound log"), std::string::npos) << r.err;
}


TEST(TimeLimit, HoldsWhileTheProgramWaitsForAPipe) {
  // Standard input is a pipe whose writer neither writes nor closes: each
  // read waits, and the time limit ends it.  (A watchdog closes the writer
  // after 30 s, so that a runner without the limit fails instead of
  // hanging.)
  const std::pair<const char*, Body> reads[] = {
      {"21h/01h", [](Asm& a) { a.dos(0x01); }},
      {"21h/3Fh", [](Asm& a) { a.mov(BX, 0).mov(CX, 10).mov(DX, 0x200).dos(0x3F); }},
      {"16h/00h", [](Asm& a) { a.mov(AH, 0).intr(0x16); }},
  };
  for (const auto& [name, read] : reads) {
    Scratch s;
    std::string fifo = (s.dir() / "stdin").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int writer = open(fifo.c_str(), O_RDWR);  // opens at once: it is also a reader
    ASSERT_GE(writer, 0);
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      close(writer);
    });
    auto start = std::chrono::steady_clock::now();
    RunResult r = s.run(program([&](Asm& a) { a.print("reading "); read(a); a.print("read").exit(0); }),
                        {"--max-seconds", "1"});
    auto took = std::chrono::steady_clock::now() - start;
    done = true;
    watchdog.join();
    EXPECT_EQ(r.status, 126) << name << ": " << r.err;
    EXPECT_EQ(r.out, "reading ") << name;
    EXPECT_NE(r.err.find("dosrun: time limit of 1 s exceeded waiting for input at "), std::string::npos)
        << name << ": " << r.err;
    EXPECT_LT(took, std::chrono::seconds(10)) << name;
  }
}

}  // namespace
