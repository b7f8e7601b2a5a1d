// BIOS services: video (INT 10h), keyboard (INT 16h), clock (INT 1Ah), and
// the 80x25 text screen at B800h.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "machine.hpp"

namespace dosrun {
namespace {

constexpr std::uint32_t kScreen = 0xB8000;
constexpr int kCols = 80, kRows = 25;
constexpr std::uint32_t kCursor = 0x450;  // page 0: column, then row

std::string hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

std::uint8_t bcd(int v) { return std::uint8_t(((v / 10) << 4) | (v % 10)); }

// Scan codes of a US keyboard for the printable ASCII range 20h..7Eh.
const std::uint8_t kScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // 20-2F
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 30-3F
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 40-4F
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 50-5F
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 60-6F
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // 70-7E
};

}  // namespace

void Machine::scroll(bool up, int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
  if (bottom >= kRows) bottom = kRows - 1;
  if (right >= kCols) right = kCols - 1;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  auto cell = [](int row, int col) { return kScreen + std::uint32_t(row * kCols + col) * 2; };
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int from = up ? row + lines : row - lines;
    bool blank = up ? from > bottom : from < top;
    for (int col = left; col <= right; ++col) {
      if (blank) {
        wr8(cell(row, col), ' ');
        wr8(cell(row, col) + 1, attr);
      } else {
        wr16(cell(row, col), rd16(cell(from, col)));
      }
    }
  }
}

void Machine::teletype(std::uint8_t c) {
  int col = rd8(kCursor), row = rd8(kCursor + 1);
  switch (c) {
    case '\r': col = 0; break;
    case '\n': ++row; break;
    case 8: if (col > 0) --col; break;
    case 7: break;
    default:
      wr8(kScreen + std::uint32_t(row * kCols + col) * 2, c);
      if (++col == kCols) {
        col = 0;
        ++row;
      }
  }
  if (row >= kRows) {
    scroll(true, 1, 0, 0, kRows - 1, kCols - 1, rd8(kScreen + std::uint32_t((kRows - 1) * kCols) * 2 + 1));
    row = kRows - 1;
  }
  wr8(kCursor, std::uint8_t(col));
  wr8(kCursor + 1, std::uint8_t(row));
}

void Machine::printScreen() {
  for (int row = 0; row < kRows; ++row) {
    std::string line;
    for (int col = 0; col < kCols; ++col) {
      char c = char(rd8(kScreen + std::uint32_t(row * kCols + col) * 2));
      line += c == 0 ? ' ' : c;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    line += '\n';
    out_.write(line.data(), line.size());
  }
}

void Machine::video(Regs& r) {
  std::uint32_t here = kScreen + std::uint32_t(rd8(kCursor + 1) * kCols + rd8(kCursor)) * 2;
  switch (r.ah()) {
    case 0x00: {
      std::uint8_t mode = r.al() & 0x7F;
      if (mode != 2 && mode != 3 && mode != 7) break;
      wr8(0x449, mode);
      if (!(r.al() & 0x80)) scroll(true, 0, 0, 0, kRows - 1, kCols - 1, 0x07);
      wr16(kCursor, 0);
      return;
    }
    case 0x01: wr16(0x460, r.cx()); return;
    case 0x02:
      if (r.bh() != 0) break;
      wr8(kCursor, r.dl() < kCols ? r.dl() : kCols - 1);
      wr8(kCursor + 1, r.dh() < kRows ? r.dh() : kRows - 1);
      return;
    case 0x03:
      r.dl(rd8(kCursor));
      r.dh(rd8(kCursor + 1));
      r.cx(rd16(0x460));
      return;
    case 0x05:
      if (r.al() != 0) break;
      return;
    case 0x06:
    case 0x07:
      scroll(r.ah() == 0x06, r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh());
      return;
    case 0x08:
      r.al(rd8(here));
      r.ah(rd8(here + 1));
      return;
    case 0x09:
    case 0x0A:
      for (std::uint32_t i = 0, a = here; i < r.cx() && a < kScreen + kRows * kCols * 2; ++i, a += 2) {
        wr8(a, r.al());
        if (r.ah() == 0x09) wr8(a + 1, r.bl());
      }
      return;
    case 0x0E: {
      std::uint8_t c = r.al();
      stdoutWrite(&c, 1);
      teletype(c);
      return;
    }
    case 0x0F:
      r.al(rd8(0x449));
      r.ah(kCols);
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

void Machine::keyFromInput(int c, std::uint16_t& key) {
  // Lines of the input are Enter presses; CR LF is one press.
  if (c < 0) key = 0x2C1A;  // ^Z once the input is used up
  else if (c == '\r' || c == '\n') key = 0x1C0D;
  else if (c == 27) key = 0x011B;
  else if (c == 8) key = 0x0E08;
  else if (c == 9) key = 0x0F09;
  else if (c >= 0x20 && c <= 0x7E) key = std::uint16_t(kScan[c - 0x20] << 8 | c);
  else key = std::uint16_t(c);
}

void Machine::keyboard(Regs& r) {
  if (in_.interactive()) out_.flush();
  auto skipLfAfterCr = [&] {
    if (lastKeyCr_ && in_.peek() == '\n') in_.get();
    lastKeyCr_ = false;
  };
  std::uint16_t key = 0;
  switch (r.ah()) {
    case 0x00:
    case 0x10: {
      skipLfAfterCr();
      int c = in_.get();
      lastKeyCr_ = c == '\r';
      keyFromInput(c, key);
      r.ax(key);
      return;
    }
    case 0x01:
    case 0x11: {
      skipLfAfterCr();
      int c = in_.peek();
      r.zero(c < 0);
      if (c >= 0) {
        keyFromInput(c, key);
        r.ax(key);
      }
      return;
    }
    case 0x02:
    case 0x12: r.al(0); return;
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported keyboard function 16h AH=" + hex2(r.ah()) + "h " + where(r));
}

void Machine::timeOfDay(Regs& r) {
  std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  switch (r.ah()) {
    case 0x00:
      r.cx(rd16(0x46E));
      r.dx(rd16(0x46C));
      r.al(0);
      return;
    case 0x02:
      r.ch(bcd(lt.tm_hour));
      r.cl(bcd(lt.tm_min));
      r.dh(bcd(lt.tm_sec));
      r.dl(0);
      r.carry(false);
      return;
    case 0x04:
      r.ch(bcd((lt.tm_year + 1900) / 100));
      r.cl(bcd(lt.tm_year % 100));
      r.dh(bcd(lt.tm_mon + 1));
      r.dl(bcd(lt.tm_mday));
      r.carry(false);
      return;
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported clock function 1Ah AH=" + hex2(r.ah()) + "h " + where(r));
}

}  // namespace dosrun
