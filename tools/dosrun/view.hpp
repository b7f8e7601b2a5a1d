// A stopped program seen through its debug file: the chain of frames,
// variables by name and path, and their values as the language writes them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbgfile.hpp"
#include "monitor.hpp"

namespace dosrun {

struct Frame {
  int routine = -1;      // index in the debug file, -1 outside every routine
  std::uint16_t ip = 0;  // where it is: the stop, or a return address
  std::uint16_t bp = 0;
  bool hasFrame = true;  // false in a prologue: no variables to show yet
  int statement = -1;
};

// Where a variable lies and what it is.
struct Place {
  std::uint32_t linear = 0;
  int type = -1;
};

class ProgramView {
 public:
  ProgramView(const DebugFile& dbg, Target& target, std::uint16_t cs) : dbg_(dbg), t_(target), cs_(cs) {}

  // The frames from the current registers, innermost first; ip, when
  // given, stands for the instruction pointer (a failed check's address).
  std::vector<Frame> frames(std::optional<std::uint16_t> ip = std::nullopt) const;
  // The variables of a frame's routine: parameters, locals (the result
  // among them), or the program's globals (the library's left out).
  std::vector<std::pair<std::string, Place>> parameters(const Frame& f) const;
  std::vector<std::pair<std::string, Place>> locals(const Frame& f) const;
  std::vector<std::pair<std::string, Place>> globals() const;

  // A variable path: name { [i, j] | .field | ^ }; indexes are numbers,
  // characters, TRUE/FALSE or paths themselves. Empty why on success.
  std::optional<Place> evaluate(const std::string& path, const Frame& f, std::string& why) const;
  // A condition: a path, TRUE when its value is not zero, or two operands
  // (paths, numbers, characters, TRUE, FALSE, NIL) compared with = <> < >
  // <= >=; none, with why, when it cannot be evaluated.
  std::optional<bool> condition(const std::string& text, const Frame& f, std::string& why) const;
  // The text of a value, as WRITE writes a number or a Boolean, CHARs and
  // STRINGs as quoted literals, pointers as SSSS:OOOO or NIL, arrays and
  // records in parentheses.
  std::string format(const Place& p, int depth = 0) const;
  // The elements or fields of an array or record, for expanding it.
  std::vector<std::pair<std::string, Place>> children(const Place& p) const;
  bool expandable(const Place& p) const;
  // Stores a scalar given as text; false with why.
  bool assign(const Place& p, const std::string& text, std::string& why);
  std::string typeName(int type) const;
  // An ordinal or pointer's stored value.
  std::int64_t ordinal(const Place& p) const;
  std::uint16_t word(std::uint32_t linear) const;

 private:
  std::uint32_t dword(std::uint32_t linear) const;
  std::uint8_t byte(std::uint32_t linear) const;
  std::uint16_t dataSegment() const;
  std::optional<Place> lookup(const std::string& name, const Frame& f) const;
  // An enumeration constant's ordinal, by name.
  std::optional<std::int64_t> enumConstant(const std::string& name) const;
  // The text of an ordinal of type t: a number, a character, TRUE/FALSE or
  // a constant's name.
  std::string ordinalText(int t, std::int64_t v) const;
  Place varPlace(const DbgVar& v, std::uint16_t bp) const;

  const DebugFile& dbg_;
  Target& t_;
  std::uint16_t cs_;
};

// WRITE's text of a single: the shortest digits that read back the same.
std::string formatReal(float v);

}  // namespace dosrun
