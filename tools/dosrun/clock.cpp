#include "clock.hpp"

namespace dosrun {
namespace {

// The first day: Thursday, 1 June 1995, counted in days since 1 March of
// year 0 of the proleptic Gregorian calendar, the civil-date arithmetic's
// origin.
constexpr std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  std::int64_t era = y / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}
constexpr std::int64_t kFirstDay = daysFromCivil(1995, 6, 1);

}  // namespace

void ProgramClock::setTicks(std::uint64_t executed, std::uint32_t ticks) {
  std::uint64_t at = now(executed);
  std::uint64_t want = day(at) * kClocksPerDay + std::uint64_t(ticks % kTicksPerDay) * 65536;
  shift_ += want - at;
}

Calendar ProgramClock::calendar(std::uint64_t clocks) {
  Calendar c{};
  std::uint64_t cs = clocks % kClocksPerDay * 8640000 / kClocksPerDay;  // hundredths of the day
  c.hour = int(cs / 360000);
  c.minute = int(cs / 6000 % 60);
  c.second = int(cs / 100 % 60);
  c.hundredths = int(cs % 100);
  std::int64_t z = kFirstDay + std::int64_t(day(clocks));
  c.weekday = int((z + 3) % 7);  // 1 March of year 0 was a Wednesday
  std::int64_t era = z / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  c.day = int(doy - (153 * mp + 2) / 5 + 1);
  c.month = int(mp < 10 ? mp + 3 : mp - 9);
  c.year = int(yoe + era * 400 + (c.month <= 2));
  return c;
}

}  // namespace dosrun
