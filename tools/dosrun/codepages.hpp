// The pages of guest memory that may hold translated code, and the CPU
// emulator's store path kept for those pages alone.
//
// Debian's Unicorn 2.0.1 treats every page of RAM as one that may hold
// translated code: each guest store leaves the translated code for a
// helper that builds and frees a collection of locked pages (four
// allocations) and then looks for translations to drop, at about 100 ns a
// store.  The runner sees every block before it runs, so it knows which
// pages can hold a translation.  The emulator's mapping of any other page
// is marked as written already, so stores to it stay in the translated
// code; when a block first runs from a page, the mappings are dropped,
// and the next store to it maps it again with the check.  Stores into
// pages with code take the library's own path, so self-modifying code is
// caught as before.
//
// One emulator at a time in a process uses the map (the one attached).
#pragma once
#include <array>
#include <cstdint>

struct uc_struct;

namespace dosrun {

class CodePages {
 public:
  static constexpr unsigned kPageBits = 12;  // the emulator's 4 KiB pages
  static constexpr std::uint32_t kPages = 0x110000 >> kPageBits;  // 1 MiB plus the HMA

  CodePages() {
    pages_.fill(0);
    writes_.fill(0);
  }
  ~CodePages() { detach(); }
  CodePages(const CodePages&) = delete;
  CodePages& operator=(const CodePages&) = delete;

  // A block of `size` bytes at linear `address` is about to run: its pages
  // hold a translation from now on.
  void note(std::uint32_t address, std::uint32_t size) {
    std::uint32_t first = address >> kPageBits, last = (address + size) >> kPageBits;
    for (std::uint32_t p = first; p <= last && p < kPages; ++p)
      if (!pages_[p]) mark(p);
  }
  // Whether a page in the byte range [from, to] may hold a translation;
  // anything outside the memory counts as code.
  bool mayHoldCode(std::uint64_t from, std::uint64_t to) const {
    if (to >= std::uint64_t(kPages) << kPageBits || from > to) return true;
    for (std::uint64_t p = from >> kPageBits; p <= to >> kPageBits; ++p)
      if (pages_[p]) return true;
    return false;
  }
  // Changes whenever bytes of the pages of a block of `size` bytes at
  // `address` may have changed since a block ran there: a number the
  // runner keeps beside what it learnt of the block's bytes.  Never 0.
  std::uint32_t stamp(std::uint32_t address, std::uint32_t size) const {
    std::uint32_t first = address >> kPageBits, last = (address + size) >> kPageBits;
    if (last >= kPages) last = kPages - 1;
    return writes_[first] + (last != first ? writes_[last] : 0) + 1;
  }
  // Bytes in [from, to) of pages with code were (or are about to be)
  // written, by the program or by a service.
  void wrote(std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t p = from >> kPageBits; p <= (to - 1) >> kPageBits && p < kPages && from < to; ++p) ++writes_[p];
  }
  // Makes this the map for emulator `uc`.  The pages noted stay noted, for
  // a new emulator too, as the runner counts a block once.
  void attach(uc_struct* uc);
  void detach();
  uc_struct* emulator() const { return uc_; }
  // The emulator's processor, as its first mapping of a page names it.
  void* processor(void* cpu) {
    if (!cpu_) cpu_ = cpu;
    return cpu_;
  }

 private:
  void mark(std::uint32_t page);

  std::array<std::uint8_t, kPages> pages_;
  std::array<std::uint32_t, kPages> writes_;
  uc_struct* uc_ = nullptr;
  void* cpu_ = nullptr;
};

}  // namespace dosrun
