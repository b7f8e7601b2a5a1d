// Keystrokes as the BIOS keyboard (INT 16h) gives them: the scan code in
// the high byte, the character in the low one (00h for extended keys).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dosrun {

// The key a byte of text stands for on a US keyboard; CR and LF are Enter.
std::uint16_t keyForChar(std::uint8_t c);

// The keystrokes of a --keys text: each character one key, {Name} a named
// key ({Up}, {F1}, {Enter}, ...), {{ a brace.  On a fault, nothing and why.
std::optional<std::vector<std::uint16_t>> parseKeys(const std::string& text, std::string& why);

}  // namespace dosrun
