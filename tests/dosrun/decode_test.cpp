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

TEST(Decoder, FindsDebugRegisterMovesWhereverTheyStand) {
  // The word-wide scan against the plain one: every pair (0F 21, 0F 23 and
  // near misses) at every place in blocks of every size up to 24 bytes,
  // among bytes close to them.
  const std::uint8_t pairs[][2] = {{0x0F, 0x21}, {0x0F, 0x23}, {0x0F, 0x22}, {0x0E, 0x21}, {0x0F, 0x85}};
  for (const auto& pair : pairs)
    for (std::size_t size = 0; size <= 24; ++size)
      for (std::size_t at = 0; at < 24; ++at) {
        std::vector<std::uint8_t> code(40, 0x0F);
        for (std::size_t i = 0; i < code.size(); i += 2) code[i] = 0x21;  // 21 1F 21 1F ...: no 0Fh
        for (std::size_t i = 1; i < code.size(); i += 2) code[i] = 0x1F;
        code[at] = pair[0];
        code[at + 1] = pair[1];
        bool plain = false;
        for (std::size_t i = 0; i + 1 < size; ++i) plain |= code[i] == 0x0F && (code[i + 1] == 0x21 || code[i + 1] == 0x23);
        EXPECT_EQ(dosrun::mayBeUnsafe(code.data(), size), plain) << "size " << size << " at " << at;
      }
  const std::uint8_t drMove[] = {0x90, 0x66, 0x0F, 0x23, 0xF8, 0x90};
  EXPECT_EQ(dosrun::unsafeInstruction(drMove, sizeof drMove), 1);
  const std::uint8_t immediate[] = {0xB8, 0x0F, 0x23, 0x90};  // mov ax, 230Fh
  EXPECT_EQ(dosrun::unsafeInstruction(immediate, sizeof immediate), -1);
}

}  // namespace
