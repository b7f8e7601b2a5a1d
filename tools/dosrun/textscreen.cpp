/*
 * Draws and scrolls an 80x25 character screen and reads it back as text. Cells and cursor are not
 * cached here: they are read from emulated memory at each step and stored through guest_. Console
 * bytes pass one at a time through teletype, which draws, moves the cursor and calls scroll when
 * the cursor drops below the last row.
 */
#include "textscreen.hpp"

#include <algorithm>

namespace dosrun {
namespace {

// Code page 437 as Unicode: the glyphs a PC's text screen shows for each
// byte, control codes included.
const char16_t kCp437Low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
const char16_t kCp437High[129] = {
    0x2302,  // 7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void appendUtf8(std::string& s, std::uint8_t c) {
  // The high table starts at 7Fh, so 80h takes entry 1 and FFh the last, 128.
  char32_t u = c < 0x20 ? kCp437Low[c] : c < 0x7F ? char32_t(c) : kCp437High[c - 0x7F];
  if (u < 0x80) {
    s += char(u);
  } else if (u < 0x800) {
    s += char(0xC0 | (u >> 6));
    s += char(0x80 | (u & 0x3F));
  } else {
    // Table entries are 16 bits wide, so three bytes are enough: 2500h becomes E2 94 80.
    s += char(0xE0 | (u >> 12));
    s += char(0x80 | ((u >> 6) & 0x3F));
    s += char(0x80 | (u & 0x3F));
  }
}

}  // namespace

void TextScreen::reset() {
  // Covers 32 KB, well past the 4000 bytes of the visible page.
  std::uint8_t* cells = guest_.span(kScreenSeg, 0, 0x8000);
  for (std::uint32_t a = 0; a < 0x8000; a += 2) {
    cells[a] = ' ';
    cells[a + 1] = kNormal;
  }
  setCursor(0, 0);
  setCursorShape(0x0607);
}

void TextScreen::setCursor(int row, int col) {
  // The row goes in the high byte: row 24, column 79 is stored as 184Fh.
  wr16(kCursor, std::uint16_t(std::clamp(row, 0, kRows - 1) << 8 | std::clamp(col, 0, kCols - 1)));
}

void TextScreen::repeat(std::uint8_t c, int count, const std::uint8_t* attr) {
  // A linear cell index lets the run carry on from column 79 to the next row.
  for (int i = row() * kCols + col(); count > 0 && i < kRows * kCols; --count, ++i) {
    put(i / kCols, i % kCols, c);
    if (attr) putAttr(i / kCols, i % kCols, *attr);
  }
}

void TextScreen::teletype(std::uint8_t c) {
  int r = row(), k = col();
  switch (c) {
    case '\r': k = 0; break;
    case '\n': ++r; break;
    case 8: if (k > 0) --k; break;
    case 7: break;
    default:
      put(r, k, c);
      // The wrap happens at once, so a character drawn in the bottom right cell scrolls the screen
      // immediately.
      if (++k == kCols) {
        k = 0;
        ++r;
      }
  }
  if (r == kRows) {
    // The new line takes the attribute of the cell the cursor lands on.
    r = kRows - 1;
    // attrAt is evaluated before the scroll moves any cells, so it sees the old bottom row.
    scroll(true, 1, 0, 0, kRows - 1, kCols - 1, attrAt(r, k));
  }
  setCursor(r, k);
}

void TextScreen::console(const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != '\t') {
      teletype(p[i]);
      continue;
    }
    // Draws before testing, so a tab at column 8 still advances to 16; one at column 77 stops at
    // column 0 of the next row.
    do teletype(' ');
    while (col() % 8 != 0);
  }
}

void TextScreen::scroll(bool up, int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kCols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // A shift by the full height puts every source row outside the window, which blanks it all.
  if (lines == 0 || lines > height) lines = height;
  for (int i = 0; i < height; ++i) {
    // Starts at the edge the text moves towards, so each source row is read before it is
    // overwritten.
    int r = up ? top + i : bottom - i;
    int from = up ? r + lines : r - lines;
    bool blank = up ? from > bottom : from < top;
    for (int k = left; k <= right; ++k) {
      put(r, k, blank ? ' ' : charAt(from, k));
      putAttr(r, k, blank ? attr : attrAt(from, k));
    }
  }
}

std::string TextScreen::text(bool utf8) const {
  std::string s;
  for (int r = 0; r < kRows; ++r) {
    // A row with only spaces and NULs brings end down to 0 and adds just its LF.
    int end = kCols;
    while (end > 0 && (charAt(r, end - 1) == ' ' || charAt(r, end - 1) == 0)) --end;
    for (int k = 0; k < end; ++k) {
      std::uint8_t c = charAt(r, k);
      if (c == 0) c = ' ';
      if (utf8) appendUtf8(s, c);
      else s += char(c);
    }
    s += '\n';
  }
  return s;
}

}  // namespace dosrun
