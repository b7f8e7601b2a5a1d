// The instruction-length decoder against Unicorn's own decoding: every
// instruction the CPU executes must start where the decoder says.
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstring>
#include <vector>

#include "decode.hpp"
#include "instruction_table.hpp"

namespace {

struct Seen {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> insns;
};

TEST(Decoder, AgreesWithTheCpuOnEveryInstruction) {
  std::vector<std::uint8_t> code;
  std::vector<std::size_t> starts;
  for (const auto& list : {table::prologue(), table::instructions()})
    for (const auto& insn : list) {
      starts.push_back(code.size());
      code.insert(code.end(), insn.begin(), insn.end());
    }
  const std::uint64_t base = 0x10000;  // CS = 1000h
  std::vector<std::uint8_t> mem(0x110000, 0);
  std::memcpy(mem.data() + base, code.data(), code.size());

  uc_engine* uc = nullptr;
  ASSERT_EQ(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), UC_ERR_OK);
  ASSERT_EQ(uc_mem_map_ptr(uc, 0, mem.size(), UC_PROT_ALL, mem.data()), UC_ERR_OK);
  Seen seen;
  uc_hook h;
  uc_hook_add(
      uc, &h, UC_HOOK_CODE,
      reinterpret_cast<void*>(+[](uc_engine*, std::uint64_t a, std::uint32_t size, void* p) {
        static_cast<Seen*>(p)->insns.push_back({a, size});
      }),
      &seen, 1, 0);
  std::uint32_t cs = 0x1000, ss = 0x2000, sp = 0x8000;
  uc_reg_write(uc, UC_X86_REG_CS, &cs);
  uc_reg_write(uc, UC_X86_REG_SS, &ss);
  uc_reg_write(uc, UC_X86_REG_SP, &sp);
  uc_err e = uc_emu_start(uc, base, base + code.size(), 0, 0);
  uc_close(uc);
  ASSERT_EQ(e, UC_ERR_OK) << uc_strerror(e);

  // Every entry ran once, in order: the jumps and calls all go to the next
  // instruction.
  ASSERT_EQ(seen.insns.size(), starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::size_t at = starts[i];
    EXPECT_EQ(seen.insns[i].first, base + at) << "entry " << i;
    EXPECT_EQ(dosrun::instructionLength(code.data() + at, code.size() - at), seen.insns[i].second)
        << "entry " << i << " opcode " << std::hex << int(code[at]);
  }
  EXPECT_EQ(dosrun::instructionsInBlock(code.data(), code.size()), starts.size());
}

TEST(Decoder, CutsInstructionsAtTheEndOfTheBlock) {
  const std::uint8_t movEax[] = {0x66, 0xB8, 0x01, 0x02, 0x03, 0x04};
  for (std::size_t avail = 1; avail < sizeof movEax; ++avail)
    EXPECT_EQ(dosrun::instructionLength(movEax, avail), avail);
}

}  // namespace
