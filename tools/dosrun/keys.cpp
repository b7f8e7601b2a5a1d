/*
 * Translates text into BIOS key codes, either byte by byte or as a whole --keys script. parseKeys
 * walks the script once, sending plain characters through keyForChar and looking up braced names
 * in a table. Waits produce no key themselves but build up a delay that the next key carries off.
 * The first fault ends the parse with a message and no keys.
 */
#include "keys.hpp"

#include <algorithm>
#include <cctype>

namespace dosrun {
namespace {

// Scan codes of a US keyboard for the printable ASCII range 20h..7Eh.
const std::uint8_t kScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // 20-2F
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 30-3F
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 40-4F
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 50-5F
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 60-6F
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // 70-7E
};

// Names are stored in lower case, since parseKeys lowers the script's name before comparing.
struct Named {
  const char* name;
  std::uint16_t key;
};
// The keypad's cursor keys (character 00h), as INT 16h 00h gives them, so
// that a program reading with 00h or 10h sees the same codes.
const Named kNamed[] = {
    {"up", 0x4800},    {"down", 0x5000}, {"left", 0x4B00},  {"right", 0x4D00},     {"home", 0x4700},
    {"end", 0x4F00},   {"pgup", 0x4900}, {"pgdn", 0x5100},  {"ins", 0x5200},       {"del", 0x5300},
    {"esc", 0x011B},   {"enter", 0x1C0D}, {"tab", 0x0F09},  {"backspace", 0x0E08}, {"f1", 0x3B00},
    {"f2", 0x3C00},    {"f3", 0x3D00},   {"f4", 0x3E00},    {"f5", 0x3F00},        {"f6", 0x4000},
    {"f7", 0x4100},    {"f8", 0x4200},   {"f9", 0x4300},    {"f10", 0x4400},
};

}  // namespace

std::uint16_t keyForChar(std::uint8_t c) {
  switch (c) {
    case '\r': case '\n': return 0x1C0D;
    case 27: return 0x011B;
    case 8: return 0x0E08;
    case 9: return 0x0F09;
    default: break;
  }
  // The character stays in the low byte, so "A" gives 1E41h and "a" 1E61h from the same scan code.
  if (c >= 0x20 && c <= 0x7E) return std::uint16_t(kScan[c - 0x20] << 8 | c);
  // Other control characters and bytes from 7Fh up have no table entry and get scan code 00h.
  return c;
}

std::optional<std::vector<Keystroke>> parseKeys(const std::string& text, std::string& why) {
  std::vector<Keystroke> keys;
  std::uint64_t wait = 0;  // of the next key
  // Each key takes the pending delay and resets it; a wait after the last key therefore has no
  // effect.
  auto press = [&](std::uint16_t key) {
    keys.push_back({key, std::uint32_t(wait)});
    wait = 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      press(keyForChar(std::uint8_t(text[i])));
      continue;
    }
    // Tested before the search for a closing brace, which a doubled brace need not have. A lone
    // "}" is an ordinary character.
    if (i + 1 < text.size() && text[i + 1] == '{') {
      press(keyForChar('{'));
      ++i;
      continue;
    }
    std::size_t close = text.find('}', i);
    if (close == std::string::npos) {
      why = "--keys: '{' without '}' (a brace itself is {{)";
      return std::nullopt;
    }
    std::string name = text.substr(i + 1, close - i - 1);
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    // Lowering keeps the length, so offset 5 in name is where the number begins, whatever the case
    // of "wait".
    if (lower.compare(0, 5, "wait ") == 0) {
      std::string ms = name.substr(5);
      // Checked before std::stoul, which throws on text without digits and would accept a sign;
      // seven digits cannot overflow it.
      bool digits = !ms.empty() && ms.size() <= 7 &&
                    ms.find_first_not_of("0123456789") == std::string::npos;
      if (!digits) {
        why = "--keys: {" + name + "} needs a number of milliseconds up to 9999999";
        return std::nullopt;
      }
      // Waits in a row add up: {Wait 500}{Wait 250}a presses "a" after 750 ms. The cap keeps the
      // sum within the 32 bits of afterMs.
      wait = std::min<std::uint64_t>(wait + std::stoul(ms), 0xFFFFFFFFu);
      i = close;
      continue;
    }
    const Named* hit = nullptr;
    for (const Named& n : kNamed)
      if (lower == n.name) hit = &n;
    if (!hit) {
      why = "--keys: unknown key {" + name + "}";
      return std::nullopt;
    }
    press(hit->key);
    // The loop's own increment then steps past the closing brace.
    i = close;
  }
  return keys;
}

}  // namespace dosrun
