// The timer chip (8253/8254 on ports 40h-43h) and the speaker's port 61h,
// read and written at a given time on the program clock.  Channel 0 counts
// the BIOS ticks, channel 1 the memory refresh, channel 2 the speaker's
// tone.  Binary counting only.
#pragma once
#include <cstdint>

namespace dosrun {

class TimerChip {
 public:
  TimerChip();
  // Ports 40h-43h and 61h; false for any other port.
  bool read(unsigned port, std::uint64_t clocks, std::uint8_t& value);
  bool write(unsigned port, std::uint8_t value, std::uint64_t clocks);
  // The speaker's tone in Hz while it sounds (its gate and data bits on,
  // channel 2 in a square-wave or rate mode), else 0.
  unsigned tone() const;

 private:
  struct Channel {
    std::uint8_t mode = 3, access = 3;  // access: 1 low byte, 2 high, 3 low then high
    std::uint32_t reload = 65536;       // a count of 0 is 65536
    std::uint64_t loaded = 0;           // clock at which counting started
    bool latched = false, statusLatched = false;
    std::uint16_t latch = 0;
    std::uint8_t status = 0;
    bool readHigh = false, writeHigh = false;  // the low/high flip-flops
    std::uint8_t lowByte = 0;
  };
  static std::uint16_t count(const Channel& c, std::uint64_t clocks);
  static bool output(const Channel& c, std::uint64_t clocks);
  void latchCount(Channel& c, std::uint64_t clocks) {
    if (!c.latched) c.latch = count(c, clocks);
    c.latched = true;
  }
  void control(std::uint8_t v, std::uint64_t clocks);

  Channel ch_[3];
  std::uint8_t port61_ = 0;
};

}  // namespace dosrun
