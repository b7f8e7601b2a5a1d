/*
 * Turns DOS search names into fixed-width templates, compares directory names with them, and keeps
 * the table of searches in progress. makeTemplate refuses a bad name, and matches pads a directory
 * name to the same layout so that the two compare position by position. A search is reached again
 * only with both the slot and the serial that start gave out.
 */
#include "find.hpp"

#include <algorithm>
#include <cstring>

namespace dosrun {
namespace {

// Bytes above 7Fh pass. The test against 20h also keeps a zero byte from strchr, which would find
// the string's terminator.
bool nameChar(unsigned char c) { return c > 0x20 && c != 0x7F && !std::strchr("\"*+,/:;<=>?[\\]|.", c); }

// Fills t[from, from + n) from s, as DOS fills an FCB name field.
bool field(const std::string& s, Template& t, std::size_t from, std::size_t n) {
  std::size_t k = 0;
  for (unsigned char c : s) {
    if (c == '*') {
      while (k < n) t[from + k++] = '?';
      return true;  // what follows a star is ignored
    }
    // A bad character fails the name even past the field's width, where a good one is merely
    // dropped.
    if (c != '?' && !nameChar(c)) return false;
    if (k < n) t[from + k++] = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return true;
}

Template padded(const std::string& dosName) {
  Template t;
  t.fill(' ');
  // Splitting at the dot would leave "." all blank, so the two directory names are copied whole.
  if (dosName == "." || dosName == "..") {
    std::memcpy(t.data(), dosName.data(), dosName.size());
    return t;
  }
  std::size_t dot = dosName.find('.');
  std::string base = dosName.substr(0, dot), ext = dot == std::string::npos ? "" : dosName.substr(dot + 1);
  std::memcpy(t.data(), base.data(), std::min<std::size_t>(base.size(), 8));
  std::memcpy(t.data() + 8, ext.data(), std::min<std::size_t>(ext.size(), 3));
  return t;
}

}  // namespace

bool makeTemplate(const std::string& name, Template& t) {
  t.fill(' ');
  if (name.empty()) return false;
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  // One dot at most: "*.*" gives eleven "?", while "*" leaves the extension blank and so matches
  // only names without one.
  if (ext.find('.') != std::string::npos) return false;
  return field(base, t, 0, 8) && field(ext, t, 8, 3);
}

bool matches(const Template& t, const std::string& dosName) {
  Template n = padded(dosName);
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] != '?' && t[i] != n[i]) return false;
  return true;
}

Search& Searches::start(std::uint16_t& slot, std::uint32_t& serial) {
  std::uint16_t pick = 0;
  for (std::uint16_t i = 0; i < kSlots; ++i) {
    if (!slots_[i].search) {
      pick = i;
      break;
    }
    // With no slot free, the least recently used goes; find renews the stamp too.
    if (slots_[i].used < slots_[pick].used) pick = i;
  }
  Slot& s = slots_[pick];
  s.search.emplace();
  // The new serial makes find return null for whoever still holds the slot's former search.
  s.serial = ++serial_;
  s.used = ++clock_;
  slot = pick;
  serial = s.serial;
  return *s.search;
}

Search* Searches::find(std::uint16_t slot, std::uint32_t serial) {
  if (slot >= kSlots || !slots_[slot].search || slots_[slot].serial != serial) return nullptr;
  slots_[slot].used = ++clock_;
  return &*slots_[slot].search;
}

void Searches::end(std::uint16_t slot) {
  if (slot < kSlots) slots_[slot].search.reset();
}

}  // namespace dosrun
