// Corrections to Unicorn's x87 where its results depart from the
// processor's.  Unicorn 2.0.1 leaves FYL2X of zero, a negative number or a
// NaN undone (C2 set, nothing popped), so LN(0) returned its argument and
// left the stack one deeper; and it takes FSIN, FCOS and FSINCOS of an
// infinity for an operand out of range (C2 set, the operand left), where
// the processor gives the invalid-operation NaN.
//
// The runner finds each such instruction in the code it loads and has the
// emulator call it just before the instruction runs; it then sets up the
// operands so that the emulator's own helper computes what the processor
// would.  The instruction still runs once, so the count stays exact.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct uc_struct;

namespace dosrun {

class X87Fixes {
 public:
  // mem: the machine's linear memory of `size` bytes.
  X87Fixes(const std::uint8_t* mem, std::uint32_t size) : mem_(mem), size_(size) {}
  // Notes the addresses in [at, at + n) of memory where an instruction
  // that needs correcting may start (from the byte pattern: in code or
  // not, a false find costs only a look when it runs).
  void scan(const std::uint8_t* mem, std::uint32_t at, std::uint32_t n);
  // Asks emulator `uc` to stop before each address found, now and later.
  void attach(uc_struct* uc);
  // Before the instruction at p runs (avail bytes readable): corrects its
  // operands when they are ones the emulator gets wrong.
  static void before(uc_struct* uc, const std::uint8_t* p, std::size_t avail);

 private:
  void hook(std::uint32_t address);
  static void onCode(uc_struct* uc, std::uint64_t address, std::uint32_t size, void* self);

  const std::uint8_t* mem_;
  std::uint32_t size_;
  std::vector<std::uint32_t> addresses_;
  uc_struct* uc_ = nullptr;
};

}  // namespace dosrun
