// Keystrokes as the BIOS keyboard (INT 16h) gives them: the scan code in
// the high byte, the character in the low one (00h for extended keys).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dosrun {

struct Keystroke {
  std::uint16_t key;
  // Milliseconds of program time between the read of the key before (or
  // the start) and this key's press.
  std::uint32_t afterMs = 0;
};

// The key a byte of text stands for on a US keyboard; CR and LF are Enter.
std::uint16_t keyForChar(std::uint8_t c);

// The keystrokes of a --keys text: each character one key, {Name} a named
// key ({Up}, {F1}, {Enter}, ...), {{ a brace, {Wait N} N milliseconds
// before the next key.  On a fault, nothing and why.
std::optional<std::vector<Keystroke>> parseKeys(const std::string& text, std::string& why);

}  // namespace dosrun
