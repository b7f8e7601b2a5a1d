// Find first / find next (INT 21h 4Eh/4Fh): DOS's 8.3 search templates
// and the runner's bounded table of the searches in progress.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dosrun {

// A name as DOS keeps it in a directory: 8 + 3 characters, blank padded,
// "?" matching any one of them (a blank too).
using Template = std::array<char, 11>;

// The template of a search name: upper case, "*" fills the rest of its
// field with "?", longer fields are cut.  False when it is not a DOS name.
bool makeTemplate(const std::string& name, Template& t);
// Whether a DOS name ("NAME.EXT", "NAME", ".", "..") matches t.
bool matches(const Template& t, const std::string& dosName);

struct Search {
  std::vector<std::string> dir;  // host names of the directory below the root
  Template tmpl{};
  std::uint8_t attr = 0;         // the attributes asked for
  int phase = 0;                 // 0 ".", 1 "..", 2 the volume label, 3 the entries
  std::string last;              // the DOS name last returned in phase 3
};

// The program keeps nothing but 21 bytes of its DTA between two calls, so
// the runner holds each search's place itself, in a fixed number of slots
// that the DTA names (slot and serial): a program that starts searches
// without end reuses the oldest slot, and a forged DTA finds nothing.
class Searches {
 public:
  static constexpr std::uint16_t kSlots = 64;
  // A fresh search; its slot and serial go into the DTA.
  Search& start(std::uint16_t& slot, std::uint32_t& serial);
  Search* find(std::uint16_t slot, std::uint32_t serial);
  void end(std::uint16_t slot);

 private:
  struct Slot {
    std::optional<Search> search;
    std::uint32_t serial = 0;
    std::uint64_t used = 0;
  };
  std::array<Slot, kSlots> slots_{};
  std::uint32_t serial_ = 0;
  std::uint64_t clock_ = 0;
};

}  // namespace dosrun
