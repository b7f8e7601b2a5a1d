#include "pit.hpp"

#include "clock.hpp"

namespace dosrun {

TimerChip::TimerChip() {
  ch_[1].mode = 2;  // memory refresh every 18 clocks, as the BIOS sets it
  ch_[1].reload = 18;
}

std::uint16_t TimerChip::count(const Channel& c, std::uint64_t clocks) {
  std::uint64_t e = clocks - c.loaded;
  std::uint32_t n = c.reload;
  switch (c.mode & 3) {
    case 2: return std::uint16_t(n - e % n);
    case 3: {
      // Square wave: the count falls by two, twice a period.
      std::uint32_t half = n / 2 ? n / 2 : 1;
      return std::uint16_t(half * 2 - 2 * (e % half));
    }
    default: return std::uint16_t(n - e % 65536);  // one-shot: wraps past 0
  }
}

bool TimerChip::output(const Channel& c, std::uint64_t clocks) {
  std::uint64_t e = clocks - c.loaded;
  switch (c.mode & 3) {
    case 2: return e % c.reload != c.reload - 1;
    case 3: return e % c.reload < (c.reload + 1) / 2;
    default: return e >= c.reload;
  }
}

unsigned TimerChip::tone() const {
  const Channel& c = ch_[2];
  if ((port61_ & 3) != 3 || (c.mode & 2) == 0) return 0;
  return unsigned((kTimerHz + c.reload / 2) / c.reload);
}

void TimerChip::control(std::uint8_t v, std::uint64_t clocks) {
  unsigned sel = v >> 6;
  if (sel == 3) {
    // Read-back: bit 5 clear latches the counts, bit 4 clear the status.
    for (unsigned i = 0; i < 3; ++i) {
      if (!(v & (2u << i))) continue;
      Channel& c = ch_[i];
      if (!(v & 0x10) && !c.statusLatched) {
        c.status = std::uint8_t((output(c, clocks) ? 0x80 : 0) | c.access << 4 | c.mode << 1);
        c.statusLatched = true;
      }
      if (!(v & 0x20)) latchCount(c, clocks);
    }
    return;
  }
  Channel& c = ch_[sel];
  unsigned access = (v >> 4) & 3;
  if (access == 0) {
    latchCount(c, clocks);
    return;
  }
  c.access = std::uint8_t(access);
  c.mode = std::uint8_t((v >> 1) & 7);
  if (c.mode > 5) c.mode &= 3;  // 6 and 7 are 2 and 3
  c.latched = c.statusLatched = false;
  c.readHigh = c.writeHigh = false;
}

bool TimerChip::read(unsigned port, std::uint64_t clocks, std::uint8_t& value) {
  if (port == 0x61) {
    // Bit 4 toggles with each refresh (every 15 us), bit 5 is channel 2's output.
    value = std::uint8_t((port61_ & 0x0F) | ((clocks / 18) & 1 ? 0x10 : 0) | (output(ch_[2], clocks) ? 0x20 : 0));
    return true;
  }
  if (port == 0x43) {  // the control word cannot be read back
    value = 0xFF;
    return true;
  }
  if (port < 0x40 || port > 0x42) return false;
  Channel& c = ch_[port - 0x40];
  if (c.statusLatched) {
    c.statusLatched = false;
    value = c.status;
    return true;
  }
  std::uint16_t n = c.latched ? c.latch : count(c, clocks);
  bool high = c.access == 2 || (c.access == 3 && c.readHigh);
  value = std::uint8_t(high ? n >> 8 : n);
  if (c.access == 3) c.readHigh = !c.readHigh;
  if (c.access != 3 || !c.readHigh) c.latched = false;  // the whole latch was read
  return true;
}

bool TimerChip::write(unsigned port, std::uint8_t value, std::uint64_t clocks) {
  if (port == 0x61) {
    // A rising gate restarts channel 2, as it does in the modes that sound.
    if ((value & 1) && !(port61_ & 1) && (ch_[2].mode & 2)) ch_[2].loaded = clocks;
    port61_ = value;
    return true;
  }
  if (port == 0x43) {
    control(value, clocks);
    return true;
  }
  if (port < 0x40 || port > 0x42) return false;
  Channel& c = ch_[port - 0x40];
  std::uint32_t n;
  if (c.access == 3 && !c.writeHigh) {
    c.lowByte = value;
    c.writeHigh = true;
    return true;
  }
  if (c.access == 3) n = std::uint32_t(value) << 8 | c.lowByte;
  else if (c.access == 2) n = std::uint32_t(value) << 8;
  else n = value;
  c.writeHigh = false;
  c.reload = n ? n : 65536;
  c.loaded = clocks;
  return true;
}

}  // namespace dosrun
