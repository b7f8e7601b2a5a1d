#include "codepages.hpp"

#include <dlfcn.h>
#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstdlib>

// The emulator library's own (exported) functions for its page mappings.
extern "C" {
void tlb_flush_x86_64(void* cpu);
void tlb_set_dirty_x86_64(void* cpu, std::uint64_t vaddr);
}

namespace dosrun {
namespace {
CodePages* attached = nullptr;
}  // namespace

void CodePages::attach(uc_struct* uc) {
  uc_ = uc;
  cpu_ = nullptr;
  // The stand-ins below know the internals of 2.0; with another version
  // they only pass each call on.
  unsigned major = 0, minor = 0;
  uc_version(&major, &minor);
  if (major == 2 && minor == 0) attached = this;
}

void CodePages::detach() {
  // Mappings that let stores by without the check go: from now on every
  // store takes the library's path.
  if (attached == this && cpu_) tlb_flush_x86_64(cpu_);
  if (attached == this) attached = nullptr;
  uc_ = nullptr;
  cpu_ = nullptr;
}

void CodePages::mark(std::uint32_t page) {
  pages_[page] = 1;
  // A mapping of it may let stores by without the check: drop them all
  // (a program that turned paging on may reach the page at any address).
  // It happens once a page, at most 272 times a run.
  if (cpu_) tlb_flush_x86_64(cpu_);
}

}  // namespace dosrun

// The runner's stand-ins for four of the library's functions, which call
// the library's own.
extern "C" struct page_collection;

namespace {
using LockFn = page_collection* (*)(uc_struct*, std::uint64_t, std::uint64_t);
using UnlockFn = void (*)(page_collection*);
using InvalidateFn = void (*)(uc_struct*, page_collection*, std::uint64_t, int, std::uintptr_t);
using MapFn = void (*)(void*, std::uint64_t, std::uint64_t, std::uint32_t, int, int, std::uint64_t);

// A collection that stands for no pages, for a store to a page without code.
struct NoPages {
  void* tree = nullptr;
  void* max = nullptr;
} noPages;
page_collection* const kNoPages = reinterpret_cast<page_collection*>(&noPages);

constexpr int kPageWrite = 2;  // the emulator's PAGE_WRITE
}  // namespace

#ifdef DOSRUN_UNICORN_STATIC
// The library is linked in: the link sends its calls to the __wrap_
// functions (--wrap), and __real_ names its own.
#define STAND_IN(name) __wrap_##name
extern "C" {
void __real_tlb_set_page_with_attrs_x86_64(void*, std::uint64_t, std::uint64_t, std::uint32_t, int, int, std::uint64_t);
page_collection* __real_page_collection_lock_x86_64(uc_struct*, std::uint64_t, std::uint64_t);
void __real_page_collection_unlock_x86_64(page_collection*);
void __real_tb_invalidate_phys_page_fast_x86_64(uc_struct*, page_collection*, std::uint64_t, int, std::uintptr_t);
}
namespace {
constexpr MapFn realMap = __real_tlb_set_page_with_attrs_x86_64;
constexpr LockFn realLock = __real_page_collection_lock_x86_64;
constexpr UnlockFn realUnlock = __real_page_collection_unlock_x86_64;
constexpr InvalidateFn realInvalidate = __real_tb_invalidate_phys_page_fast_x86_64;
}  // namespace
#else
// The shared library calls these through its procedure linkage table: the
// executable's definitions (exported by the link) come first, and dlsym
// finds the library's own.
#define STAND_IN(name) name
namespace {
template <typename Fn>
Fn library(const char* name) {
  static_assert(sizeof(Fn) == sizeof(void*));
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    std::fprintf(stderr, "dosrun: the CPU emulator library lacks %s\n", name);
    std::abort();
  }
  Fn fn;
  __builtin_memcpy(&fn, &f, sizeof fn);
  return fn;
}

LockFn realLock = library<LockFn>("page_collection_lock_x86_64");
UnlockFn realUnlock = library<UnlockFn>("page_collection_unlock_x86_64");
InvalidateFn realInvalidate = library<InvalidateFn>("tb_invalidate_phys_page_fast_x86_64");
MapFn realMap = library<MapFn>("tlb_set_page_with_attrs_x86_64");
}  // namespace
#endif

extern "C" {

// A new mapping of a page (vaddr to paddr); for a writable page without
// code it is marked as written already, so stores need no check.
__attribute__((visibility("default"))) void STAND_IN(tlb_set_page_with_attrs_x86_64)(void* cpu, std::uint64_t vaddr,
                                                                          std::uint64_t paddr, std::uint32_t attrs,
                                                                          int prot, int mmuIdx, std::uint64_t size) {
  realMap(cpu, vaddr, paddr, attrs, prot, mmuIdx, size);
  dosrun::CodePages* map = dosrun::attached;
  if (map && (prot & kPageWrite) && size == 1u << dosrun::CodePages::kPageBits && map->processor(cpu) == cpu &&
      !map->mayHoldCode(paddr, paddr | 0xFFF))
    tlb_set_dirty_x86_64(cpu, vaddr);
}

// The check for code in a written page, which builds a collection of the
// pages involved: none for a page that holds no translation.
__attribute__((visibility("default"))) page_collection* STAND_IN(page_collection_lock_x86_64)(uc_struct* uc,
                                                                                   std::uint64_t start,
                                                                                   std::uint64_t end) {
  const dosrun::CodePages* map = dosrun::attached;
  if (map && map->emulator() == uc && !map->mayHoldCode(start, end)) return kNoPages;
  return realLock(uc, start, end);
}

__attribute__((visibility("default"))) void STAND_IN(page_collection_unlock_x86_64)(page_collection* set) {
  if (set != kNoPages) realUnlock(set);
}

__attribute__((visibility("default"))) void STAND_IN(tb_invalidate_phys_page_fast_x86_64)(uc_struct* uc, page_collection* pages,
                                                                               std::uint64_t start, int len,
                                                                               std::uintptr_t retaddr) {
  if (pages == kNoPages) return;
  if (dosrun::CodePages* map = dosrun::attached; map && map->emulator() == uc) map->wrote(start, start + std::uint64_t(len));
  realInvalidate(uc, pages, start, len, retaddr);
}
}
