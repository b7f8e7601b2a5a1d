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
// Stores that stay in the translated code reach no helper of the library;
// a tool that adds memory-write hooks to the emulator (a debugger's
// watchpoints) should detach the map first: every store then takes the
// library's path again.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

struct uc_struct;

namespace dosrun {

class CodePages {
 public:
  static constexpr unsigned kPageBits = 12;  // the emulator's 4 KiB pages
  static constexpr std::uint32_t kPages = 0x110000 >> kPageBits;  // 1 MiB plus the HMA

  CodePages() : bytes_(std::size_t(kPages) << kPageBits >> 6) {
    pages_.fill(0);
    writes_.fill(0);
  }
  ~CodePages() { detach(); }
  CodePages(const CodePages&) = delete;
  CodePages& operator=(const CodePages&) = delete;

  // A block of `size` bytes at linear `address` is about to run: its pages
  // hold a translation from now on, and its bytes are code.
  void note(std::uint32_t address, std::uint32_t size) {
    std::uint32_t first = address >> kPageBits, last = (address + size) >> kPageBits;
    for (std::uint32_t p = first; p <= last && p < kPages; ++p)
      if (!pages_[p]) mark(p);
    std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(address) + size, std::uint64_t(kPages) << kPageBits);
    for (std::uint64_t b = address; b < end; ++b) bytes_[b >> 6] |= std::uint64_t(1) << (b & 63);
  }
  // Whether a page in the byte range [from, to] may hold a translation;
  // anything outside the memory counts as code.
  bool mayHoldCode(std::uint64_t from, std::uint64_t to) const {
    if (to >= std::uint64_t(kPages) << kPageBits || from > to) return true;
    for (std::uint64_t p = from >> kPageBits; p <= to >> kPageBits; ++p)
      if (pages_[p]) return true;
    return false;
  }
  // Changes whenever code in the pages of a block of `size` bytes at
  // `address` may have changed: a number the runner keeps beside what it
  // learnt of the block's bytes.  Never 0.
  std::uint32_t stamp(std::uint32_t address, std::uint32_t size) const {
    std::uint32_t first = address >> kPageBits, last = (address + size) >> kPageBits;
    if (last >= kPages) last = kPages - 1;
    return writes_[first] + (last != first ? writes_[last] : 0) + 1;
  }
  // Bytes in [from, to) were (or are about to be) written, by the program
  // or by a service: the pages where any of them is code change stamps.
  void wrote(std::uint64_t from, std::uint64_t to) {
    to = std::min<std::uint64_t>(to, std::uint64_t(kPages) << kPageBits);
    for (std::uint64_t b = from; b < to;) {
      std::uint64_t pageEnd = std::min<std::uint64_t>(to, ((b >> kPageBits) + 1) << kPageBits);
      if (anyCode(b, pageEnd)) ++writes_[b >> kPageBits];
      b = pageEnd;
    }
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
  bool anyCode(std::uint64_t from, std::uint64_t to) const {  // within one page
    for (std::uint64_t b = from; b < to;) {
      if (!(b & 63) && to - b >= 64) {
        if (bytes_[b >> 6]) return true;
        b += 64;
      } else {
        if (bytes_[b >> 6] >> (b & 63) & 1) return true;
        ++b;
      }
    }
    return false;
  }

  std::array<std::uint8_t, kPages> pages_;
  std::array<std::uint32_t, kPages> writes_;
  std::vector<std::uint64_t> bytes_;  // a bit for each byte that a block ran from
  uc_struct* uc_ = nullptr;
  void* cpu_ = nullptr;
};

}  // namespace dosrun
