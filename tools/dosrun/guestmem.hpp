// Guest memory as the screen services reach it: through segment and
// offset, the offset wrapping at 64 KB as the CPU's does (so no access
// leaves lin(FFFFh, FFFFh)), and every store noted, so that code translated
// from the stored bytes is dropped.
#pragma once
#include <cstdint>
#include <functional>

namespace dosrun {

class GuestMemory {
 public:
  using Noter = std::function<void(std::uint32_t linear, std::uint32_t n)>;
  // mem: the machine's linear memory, at least lin(FFFFh, FFFFh) + 1 bytes.
  GuestMemory(std::uint8_t* mem, Noter noted) : mem_(mem), noted_(std::move(noted)) {}

  static std::uint32_t lin(std::uint16_t seg, std::uint16_t off) { return (std::uint32_t(seg) << 4) + off; }
  std::uint8_t rd8(std::uint16_t seg, std::uint16_t off) const { return mem_[lin(seg, off)]; }
  std::uint16_t rd16(std::uint16_t seg, std::uint16_t off) const {
    return std::uint16_t(rd8(seg, off) | rd8(seg, std::uint16_t(off + 1)) << 8);
  }
  void wr8(std::uint16_t seg, std::uint16_t off, std::uint8_t v) {
    mem_[lin(seg, off)] = v;
    noted_(lin(seg, off), 1);
  }
  void wr16(std::uint16_t seg, std::uint16_t off, std::uint16_t v) {
    wr8(seg, off, std::uint8_t(v));
    wr8(seg, std::uint16_t(off + 1), std::uint8_t(v >> 8));
  }
  // The n bytes at seg:off, for the caller to store into, noted here: no
  // more than reach the segment's end, which the caller stays within.
  std::uint8_t* span(std::uint16_t seg, std::uint16_t off, std::uint32_t n) {
    noted_(lin(seg, off), n <= 0x10000u - off ? n : 0x10000u - off);
    return mem_ + lin(seg, off);
  }

 private:
  std::uint8_t* mem_;
  Noter noted_;
};

}  // namespace dosrun
