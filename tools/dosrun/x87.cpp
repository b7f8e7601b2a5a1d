#include "x87.hpp"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "decode.hpp"

namespace dosrun {
namespace {

// The second bytes after D9 of the instructions corrected.
constexpr std::uint8_t kFyl2x = 0xF1, kFsin = 0xFE, kFcos = 0xFF, kFsincos = 0xFB;

bool corrected(std::uint8_t second) {
  return second == kFyl2x || second == kFsin || second == kFcos || second == kFsincos;
}

bool isPrefix(std::uint8_t b) {
  switch (b) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65: case 0x66: case 0x67:
    case 0xF0: case 0xF2: case 0xF3: return true;
    default: return false;
  }
}

static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
              "the x87 registers are read as the host's 80-bit long double");

// ST(i) as the emulator keeps it: the physical register TOP + i.
int physical(uc_engine* uc, int i) {
  std::uint16_t sw = 0;
  uc_reg_read(uc, UC_X86_REG_FPSW, &sw);
  return UC_X86_REG_FP0 + ((sw >> 11) + i) % 8;
}

long double readSt(uc_engine* uc, int i) {
  std::uint8_t raw[16] = {};
  uc_reg_read(uc, physical(uc, i), raw);
  long double v = 0;
  std::memcpy(&v, raw, 10);
  return v;
}

void writeSt(uc_engine* uc, int i, long double v) {
  std::uint8_t raw[16] = {};
  std::memcpy(raw, &v, 10);
  uc_reg_write(uc, physical(uc, i), raw);
}

void raise(uc_engine* uc, std::uint16_t flags) {
  std::uint16_t sw = 0;
  uc_reg_read(uc, UC_X86_REG_FPSW, &sw);
  sw = std::uint16_t(sw | flags);
  uc_reg_write(uc, UC_X86_REG_FPSW, &sw);
}

// The x87's default NaN (the "indefinite"): negative, quiet.
long double indefinite() { return -std::numeric_limits<long double>::quiet_NaN(); }

constexpr std::uint16_t kInvalid = 0x01, kZeroDivide = 0x04;

}  // namespace

void X87Fixes::scan(const std::uint8_t* mem, std::uint32_t at, std::uint32_t n) {
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    if (mem[at + i] != 0xD9 || !corrected(mem[at + i + 1])) continue;
    std::uint32_t start = at + i;
    hook(start);
    // Prefixes before it make the instruction start earlier.
    for (std::uint32_t k = 1; k <= 4 && k <= i && isPrefix(mem[at + i - k]); ++k) hook(start - k);
  }
}

void X87Fixes::hook(std::uint32_t address) {
  if (std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end()) return;
  addresses_.push_back(address);
  uc_hook h;
  if (uc_) uc_hook_add(uc_, &h, UC_HOOK_CODE, reinterpret_cast<void*>(onCode), this, address, address);
}

void X87Fixes::attach(uc_struct* uc) {
  uc_ = uc;
  uc_hook h;
  for (std::uint32_t a : addresses_) uc_hook_add(uc_, &h, UC_HOOK_CODE, reinterpret_cast<void*>(onCode), this, a, a);
}

void X87Fixes::onCode(uc_struct* uc, std::uint64_t address, std::uint32_t, void* self) {
  const X87Fixes* f = static_cast<const X87Fixes*>(self);
  if (address < f->size_) before(uc, f->mem_ + address, std::min<std::size_t>(15, f->size_ - address));
}

void X87Fixes::before(uc_struct* uc, const std::uint8_t* p, std::size_t avail) {
  std::size_t i = prefixLength(p, avail);
  if (i + 1 >= avail || p[i] != 0xD9 || !corrected(p[i + 1])) return;  // other bytes now
  long double x = readSt(uc, 0);
  if (p[i + 1] == kFyl2x) {
    // ST(1) * log2(ST(0)), popped.  The emulator computes only a positive
    // ST(0) (and +inf): for the rest, ST(0) becomes 2 (log2 of it is 1)
    // and ST(1) the processor's result.
    if (x > 0) return;
    long double y = readSt(uc, 1), r;
    if (std::isnan(x)) {
      r = x;  // a NaN goes through (the emulator keeps it quiet)
    } else if (x == 0) {
      r = std::isnan(y) ? y : y == 0 ? indefinite() : std::copysign(std::numeric_limits<long double>::infinity(), -y);
      raise(uc, std::isnan(y) ? 0 : y == 0 ? kInvalid : kZeroDivide);
    } else {
      r = std::isnan(y) ? y : indefinite();  // the logarithm of a negative number
      if (!std::isnan(y)) raise(uc, kInvalid);
    }
    writeSt(uc, 1, r);
    writeSt(uc, 0, 2.0L);
    return;
  }
  // FSIN, FCOS, FSINCOS of an infinity: the invalid operation's NaN, which
  // the emulator then carries through.
  if (std::isinf(x)) {
    writeSt(uc, 0, indefinite());
    raise(uc, kInvalid);
  }
}

}  // namespace dosrun
