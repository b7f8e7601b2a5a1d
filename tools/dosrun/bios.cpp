// BIOS services: video (INT 10h), keyboard (INT 16h), clock (INT 1Ah).
#include <cstdio>
#include <cstring>

#include "keys.hpp"
#include "machine.hpp"

namespace dosrun {
namespace {

// Only the low byte is shown, as two upper-case digits: 0x1A3 gives A3.
std::string hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// Packs two decimal digits into one byte, so 59 becomes 0x59. The argument must lie in 0..99,
// which is why the year is split into century and rest before the call.
std::uint8_t bcd(int v) { return std::uint8_t(((v / 10) << 4) | (v % 10)); }

}  // namespace

// The graphics side gets the call first and the text screen handles what it declines. In the
// switch, return means served, while break leads to the fault at the end.
void Machine::video(Regs& r) {
  if (vga_.video(r)) return;
  switch (r.ah()) {
    case 0x00: {
      // Bit 7 asks to keep the screen contents and is not part of the mode: AL=83h sets mode 3
      // without the reset below.
      std::uint8_t mode = r.al() & 0x7F;
      if (mode != 2 && mode != 3 && mode != 7) break;
      // These are the BIOS data area's mode, column count, page size and last row, which programs
      // may read directly. Function 0Fh reads the mode back from here.
      wr8(0x449, mode);
      wr16(0x44A, TextScreen::kCols);  // after mode 13h's 40
      wr16(0x44C, 4096);
      wr8(0x484, TextScreen::kRows - 1);
      wr8(0x485, 16);  // character height
      if (!(r.al() & 0x80)) screen_.reset();
      screen_.setCursor(0, 0);
      return;
    }
    case 0x01: screen_.setCursorShape(r.cx()); return;
    case 0x02:
      if (r.bh() != 0) break;
      screen_.setCursor(r.dh(), r.dl());
      return;
    case 0x03:
      r.dl(std::uint8_t(screen_.col()));
      r.dh(std::uint8_t(screen_.row()));
      r.cx(screen_.cursorShape());
      return;
    case 0x05:
      if (r.al() != 0) break;
      return;
    case 0x06:
    case 0x07:
      screen_.scroll(r.ah() == 0x06, r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh());
      return;
    case 0x08:
      r.al(screen_.charAt(screen_.row(), screen_.col()));
      r.ah(screen_.attrAt(screen_.row(), screen_.col()));
      return;
    case 0x09:
    case 0x0A: {
      std::uint8_t attr = r.bl();
      // Function 09h writes characters with the colour in BL; 0Ah passes no attribute.
      screen_.repeat(r.al(), r.cx(), r.ah() == 0x09 ? &attr : nullptr);
      return;
    }
    case 0x0E: {
      std::uint8_t c = r.al();
      out_.write(&c, 1);
      vga_.teletype(c, r.bl());
      return;
    }
    case 0x0F:
      r.al(rd8(0x449));
      r.ah(TextScreen::kCols);
      r.bh(0);
      return;
    case 0x12:
      if (r.bl() != 0x10) break;
      r.bx(0x0003);  // colour, 256 KiB
      r.cx(0x0009);
      return;
    case 0x1A:
      if (r.al() != 0) break;
      r.al(0x1A);
      r.bx(0x0008);  // VGA with colour display
      return;
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported video function 10h AH=" + hex2(r.ah()) + "h (AX=" + hex2(r.ah()) +
                                  hex2(r.al()) + ") " + where(r));
}

// With take false this only looks, and the key stays for the next call. An empty result means no
// key yet or, for a read with --keys, that the list is used up.
std::optional<std::uint16_t> Machine::nextKey(bool take) {
  if (opt_.keys) {
    if (keysRead_ >= opt_.keys->size()) return std::nullopt;
    const Keystroke& k = (*opt_.keys)[keysRead_];
    // Milliseconds become timer clocks, rounded to nearest: 10 ms gives 11932.
    std::uint64_t pressed = keyFrom_ + (std::uint64_t(k.afterMs) * kTimerHz + 500) / 1000;
    if (now() < pressed) {
      if (!take) return std::nullopt;
      clock_.wait(pressed - now());  // a read waits for the press
      syncTicks();
    }
    if (take) {
      ++keysRead_;
      // The next key's delay counts from this read, not from the moment this key was pressed.
      keyFrom_ = now();
    }
    return k.key;
  }
  // Without --keys the keyboard is standard input: its lines are Enter
  // presses (CR LF one of them), and its end reads as ^Z.
  if (in_.interactive()) out_.flush();
  // The LF of a CR LF pair is dropped on the call after the CR was taken, so that one line end
  // gives one Enter.
  if (lastKeyCr_ && in_.peek() == '\n') in_.get();
  lastKeyCr_ = false;
  int c = in_.peek();
  // At the end of input a read gets ^Z, but a poll reports no key.
  if (c < 0) return take ? std::optional<std::uint16_t>(0x2C1A) : std::nullopt;
  if (take) {
    in_.get();
    lastKeyCr_ = c == '\r';
  }
  return keyForChar(std::uint8_t(c));
}

void Machine::keyboard(Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      if (std::optional<std::uint16_t> key = nextKey(true)) {
        r.ax(*key);
      } else {
        fault(Outcome::KeysUsedUp, "the program waits for a key after the last of --keys " + where(r));
      }
      return;
    case 0x01:
    case 0x11: {
      std::optional<std::uint16_t> key = nextKey(false);
      // A set zero flag tells the program that no key is waiting.
      r.zero(!key);
      if (key) r.ax(*key);
      return;
    }
    case 0x02:
    case 0x12: r.al(0); return;
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported keyboard function 16h AH=" + hex2(r.ah()) + "h " + where(r));
}

void Machine::timeOfDay(Regs& r) {
  Calendar c = ProgramClock::calendar(now());
  switch (r.ah()) {
    case 0x00:
      // The tick count in low memory must be brought up to date before it is read.
      syncTicks();
      r.cx(rd16(0x46E));
      r.dx(rd16(0x46C));
      r.al(rd8(0x470));  // midnight passed since the last call
      // Clearing the flag makes each passing of midnight show up in one call only.
      wr8(0x470, 0);
      return;
    case 0x01:
      // CX:DX is the tick count since midnight. The date stays as it is, because setTicks works
      // within the current day.
      clock_.setTicks(executed_, std::uint32_t(r.cx()) << 16 | r.dx());
      syncTicks();
      return;
    case 0x02:
      r.ch(bcd(c.hour));
      r.cl(bcd(c.minute));
      r.dh(bcd(c.second));
      r.dl(0);
      r.carry(false);
      return;
    case 0x04:
      // 1995 is returned as CH=19h and CL=95h.
      r.ch(bcd(c.year / 100));
      r.cl(bcd(c.year % 100));
      r.dh(bcd(c.month));
      r.dl(bcd(c.day));
      r.carry(false);
      return;
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported clock function 1Ah AH=" + hex2(r.ah()) + "h " + where(r));
}

}  // namespace dosrun
