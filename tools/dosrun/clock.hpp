// Time as the program sees it.  It advances with the instructions executed,
// one clock of the timer chip per instruction, and with the waits the
// program asks the BIOS for, so that every run of a program sees the same
// times.  The first day starts at noon.
#pragma once
#include <cstdint>

namespace dosrun {

constexpr std::uint64_t kTimerHz = 1193182;       // the timer chip's input clock
constexpr std::uint32_t kTicksPerDay = 0x1800B0;  // BIOS ticks of 65536 clocks
constexpr std::uint64_t kClocksPerDay = std::uint64_t(kTicksPerDay) * 65536;

struct Calendar {
  int year, month, day, weekday;  // weekday 0 is Sunday
  int hour, minute, second, hundredths;
};

class ProgramClock {
 public:
  // Timer clocks since midnight of the first day, after `executed`
  // instructions.
  std::uint64_t now(std::uint64_t executed) const { return kStart + executed + shift_; }
  // Lets time pass without instructions (a BIOS wait).
  void wait(std::uint64_t clocks) {
    shift_ += clocks;
    waited_ += clocks;
  }
  // The clocks of all waits so far.
  std::uint64_t waited() const { return waited_; }
  // Moves the clock to `ticks` after midnight of the current day.
  void setTicks(std::uint64_t executed, std::uint32_t ticks);

  static std::uint64_t day(std::uint64_t clocks) { return clocks / kClocksPerDay; }
  static std::uint32_t ticksOfDay(std::uint64_t clocks) { return std::uint32_t(clocks % kClocksPerDay >> 16); }
  // The date and time of day; the BIOS's day of ticks is 24 hours.
  static Calendar calendar(std::uint64_t clocks);

 private:
  static constexpr std::uint64_t kStart = kClocksPerDay / 2;
  std::uint64_t shift_ = 0;  // waits and settings; wraps as it must when set back
  std::uint64_t waited_ = 0;
};

}  // namespace dosrun
