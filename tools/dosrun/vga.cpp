// The VGA: mode 13h, the DAC, the retrace bit, INT 10h's palette and font
// services, and screenshots.
#include "vga.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "font.hpp"
#include "machine.hpp"
#include "outfile.hpp"
#include "png.hpp"
#include "textscreen.hpp"

namespace dosrun {
namespace {

constexpr std::uint32_t kFrame = 0xA0000;
constexpr std::uint32_t kModeByte = 0x449;
constexpr std::uint16_t kFrameSeg = 0xA000;
constexpr int kWidth = 320, kHeight = 200;
// Text in mode 13h: 8x8 cells.
constexpr int kTextCols = 40, kTextRows = 25;
constexpr std::uint16_t kBiosSeg = 0x40, kCursorOff = 0x50;
// The ROM fonts in the BIOS segment, clear of the interrupt stubs at its
// start and the date and model bytes at its end.
constexpr std::uint16_t kRomSeg = 0xF000;
constexpr std::uint16_t kFont16Off = 0xA000;  // 256 x 16 bytes
constexpr std::uint16_t kFont8Off = 0xB000;   // 256 x 8 bytes
constexpr std::uint16_t kNoAltOff = 0xB800;   // an empty table of 9-dot replacements

std::uint32_t lin(std::uint16_t seg, std::uint16_t off) { return (std::uint32_t(seg) << 4) + off; }

// 6-bit DAC component to 8 bits, 63 to 255.
std::uint8_t expand(std::uint8_t v) { return std::uint8_t((v << 2) | (v >> 4)); }

// The 24 hues of the default 256-colour palette at one brightness: from
// blue through magenta, red, yellow and green back to cyan, with `lo` as the
// absent component, `hi` as the full one and the ramp between them.
void hueRing(std::uint8_t* dac, std::uint8_t lo, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t hi) {
  const std::uint8_t ramp[5] = {lo, a, b, c, hi};
  for (int i = 0; i < 24; ++i) {
    int seg = i / 4, step = i % 4;
    std::uint8_t up = ramp[step], down = ramp[4 - step];
    std::uint8_t rgb[6][3] = {{up, lo, hi}, {hi, lo, down}, {hi, up, lo},
                              {down, hi, lo}, {lo, hi, up}, {lo, down, hi}};
    std::memcpy(dac + i * 3, rgb[seg], 3);
  }
}

}  // namespace

bool Vga::graphics() const { return mem_[kModeByte] == 0x13; }

void Vga::reset() {
  std::memcpy(mem_ + lin(kRomSeg, kFont16Off), kFont8x16, sizeof kFont8x16);
  std::memcpy(mem_ + lin(kRomSeg, kFont8Off), kFont8x8, sizeof kFont8x8);
  mem_[lin(kRomSeg, kNoAltOff)] = 0;
  // INT 1Fh: the upper half of the 8x8 font; INT 43h: all of it.
  auto vector = [&](unsigned n, std::uint16_t off) {
    std::uint8_t v[4] = {std::uint8_t(off), std::uint8_t(off >> 8), std::uint8_t(kRomSeg), std::uint8_t(kRomSeg >> 8)};
    std::memcpy(mem_ + n * 4, v, 4);
  };
  vector(0x1F, kFont8Off + 128 * 8);
  vector(0x43, kFont8Off);
  defaultPalette(graphics());
}

void Vga::defaultPalette(bool graphicsMode) {
  dac_.fill(0);
  dacIndex_ = dacComponent_ = 0;
  dacReading_ = false;
  pixelMask_ = 0xFF;
  blink_ = true;
  attr_.fill(0);
  if (graphicsMode) {
    // The 16 colours of the text modes, 16 greys, then three rings of 24
    // hues at full brightness, under half and a quarter, each strong, pale and
    // paler; the last 8 stay black.
    static const std::uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    std::memcpy(dac_.data(), ega, sizeof ega);
    for (int i = 0; i < 16; ++i) std::memset(dac_.data() + (16 + i) * 3, greys[i], 3);
    std::uint8_t* ring = dac_.data() + 32 * 3;
    hueRing(ring + 0 * 72, 0, 16, 31, 47, 63);
    hueRing(ring + 1 * 72, 31, 39, 47, 55, 63);
    hueRing(ring + 2 * 72, 45, 49, 54, 58, 63);
    hueRing(ring + 3 * 72, 0, 7, 14, 21, 28);
    hueRing(ring + 4 * 72, 14, 17, 21, 24, 28);
    hueRing(ring + 5 * 72, 20, 22, 24, 26, 28);
    hueRing(ring + 6 * 72, 0, 4, 8, 12, 16);
    hueRing(ring + 7 * 72, 8, 10, 12, 14, 16);
    hueRing(ring + 8 * 72, 11, 12, 13, 15, 16);
    for (int i = 0; i < 16; ++i) attr_[i] = std::uint8_t(i);
  } else {
    // The text modes: the 64 colours of the EGA (bits 0-2 blue, green, red
    // at two thirds, bits 3-5 the same at one third), and the palette
    // registers that pick the 16 standard colours from them.
    for (int i = 0; i < 64; ++i) {
      auto c = [&](int strong, int weak) { return std::uint8_t((i >> strong & 1) * 42 + (i >> weak & 1) * 21); };
      dac_[i * 3] = c(2, 5);
      dac_[i * 3 + 1] = c(1, 4);
      dac_[i * 3 + 2] = c(0, 3);
    }
    static const std::uint8_t regs[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    std::memcpy(attr_.data(), regs, sizeof regs);
  }
}

bool Vga::in(std::uint16_t port, std::uint8_t& value) {
  switch (port) {
    case 0x3DA:
      // Input status 1: each read flips between drawing and vertical
      // retrace, so a loop that waits for either goes on.
      retrace_ = !retrace_;
      value = retrace_ ? 0x09 : 0x00;
      return true;
    case 0x3C6: value = pixelMask_; return true;
    case 0x3C7: value = dacReading_ ? 0x03 : 0x00; return true;
    case 0x3C8: value = dacIndex_; return true;
    case 0x3C9:
      value = dac_[dacIndex_ * 3 + dacComponent_];
      if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        ++dacIndex_;
      }
      return true;
    default: return false;
  }
}

bool Vga::out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C6: pixelMask_ = value; return true;
    case 0x3C7:
    case 0x3C8:
      dacIndex_ = value;
      dacComponent_ = 0;
      dacReading_ = port == 0x3C7;
      return true;
    case 0x3C9:
      dac_[dacIndex_ * 3 + dacComponent_] = value & 0x3F;
      if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        ++dacIndex_;
      }
      return true;
    default: return false;
  }
}

bool Vga::video(Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      bool graphicsMode = (r.al() & 0x7F) == 0x13;
      defaultPalette(graphicsMode);
      if (!graphicsMode) return false;
      if (!(r.al() & 0x80)) std::memset(guest_.span(kFrameSeg, 0, 0x10000), 0, 0x10000);
      text_.reset();
      guest_.wr8(kBiosSeg, 0x49, 0x13);
      guest_.wr16(kBiosSeg, 0x4A, kTextCols);
      guest_.wr16(kBiosSeg, 0x4C, 0xFA00);  // page size
      guest_.wr8(kBiosSeg, 0x84, kTextRows - 1);
      guest_.wr8(kBiosSeg, 0x85, 8);  // character height
      guest_.wr8(kBiosSeg, 0x86, 0);
      return true;
    }
    case 0x0C:
    case 0x0D: {
      // Write or read the pixel at CX, DX; outside the frame nothing is
      // written and 0 is read.
      if (!graphics()) return false;
      bool inside = r.cx() < kWidth && r.dx() < kHeight;
      std::uint16_t at = std::uint16_t(inside ? r.dx() * kWidth + r.cx() : 0);
      if (r.ah() == 0x0C && inside) guest_.wr8(kFrameSeg, at, r.al());
      if (r.ah() == 0x0D) r.al(inside ? guest_.rd8(kFrameSeg, at) : 0);
      return true;
    }
    case 0x02:
      if (!graphics() || r.bh() != 0) return false;
      setCursor(r.dh(), r.dl());
      return true;
    case 0x03:
      if (!graphics()) return false;
      r.dl(std::uint8_t(cursorCol()));
      r.dh(std::uint8_t(cursorRow()));
      r.cx(text_.cursorShape());
      return true;
    case 0x06:
    case 0x07:
      if (!graphics()) return false;
      scrollCells(r.ah() == 0x06, r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh());
      return true;
    case 0x09:
    case 0x0A: {
      // In the graphics modes both take BL as the colour; the run goes on
      // over the rows and stops at the end of the screen; the cursor stays.
      if (!graphics()) return false;
      int count = r.cx();
      for (int i = cursorRow() * kTextCols + cursorCol(); count > 0 && i < kTextRows * kTextCols; --count, ++i)
        drawCell(i / kTextCols, i % kTextCols, r.al(), r.bl());
      return true;
    }
    case 0x0F:
      if (!graphics()) return false;
      r.al(0x13);
      r.ah(40);
      r.bh(0);
      return true;
    case 0x10: return palette(r);
    case 0x11:
      if (r.al() != 0x30) return false;
      return fontInfo(r);
    default: return false;
  }
}

bool Vga::palette(Regs& r) {
  // Tables at ES:DX; the BIOS segment's end bounds every segment:offset.
  std::uint16_t es = std::uint16_t(r.es), dx = r.dx();
  auto at = [&](unsigned i) { return std::uint16_t(dx + i); };
  switch (r.al()) {
    case 0x00:
      if (r.bl() < 16) attr_[r.bl()] = r.bh() & 0x3F;
      return true;
    case 0x01: attr_[16] = r.bh(); return true;
    case 0x02:
      for (unsigned i = 0; i < attr_.size(); ++i) attr_[i] = guest_.rd8(es, at(i));
      return true;
    case 0x03: blink_ = r.bl() != 0; return true;
    case 0x07: r.bh(r.bl() < 16 ? attr_[r.bl()] : 0); return true;
    case 0x08: r.bh(attr_[16]); return true;
    case 0x09:
      for (unsigned i = 0; i < attr_.size(); ++i) guest_.wr8(es, at(i), attr_[i]);
      return true;
    case 0x10: {
      std::uint8_t* c = dac_.data() + r.bl() * 3;
      c[0] = r.dh() & 0x3F;
      c[1] = r.ch() & 0x3F;
      c[2] = r.cl() & 0x3F;
      return true;
    }
    case 0x12:
    case 0x17: {
      // Blocks of DAC registers from BX on, CX of them, wrapping at 256;
      // the table's offset wraps at 64 KB.
      for (unsigned i = 0; i < r.cx(); ++i) {
        std::uint8_t* c = dac_.data() + ((r.bx() + i) & 0xFF) * 3;
        for (unsigned k = 0; k < 3; ++k) {
          if (r.al() == 0x12) c[k] = guest_.rd8(es, at(i * 3 + k)) & 0x3F;
          else guest_.wr8(es, at(i * 3 + k), c[k]);
        }
      }
      return true;
    }
    case 0x15: {
      const std::uint8_t* c = dac_.data() + r.bl() * 3;
      r.dh(c[0]);
      r.ch(c[1]);
      r.cl(c[2]);
      return true;
    }
    case 0x1A: r.bx(0); return true;  // 4 pages of 64 colours, page 0
    case 0x1B:
      // To grey with the BIOS's weights: 30% red, 59% green, 11% blue.
      for (unsigned i = 0; i < r.cx(); ++i) {
        std::uint8_t* c = dac_.data() + ((r.bx() + i) & 0xFF) * 3;
        std::uint8_t grey = std::uint8_t((c[0] * 30 + c[1] * 59 + c[2] * 11 + 50) / 100);
        std::memset(c, grey, 3);
      }
      return true;
    default: return false;
  }
}

bool Vga::fontInfo(Regs& r) {
  std::uint16_t seg = kRomSeg, off = 0;
  auto vector = [&](unsigned n) {
    off = std::uint16_t(mem_[n * 4] | mem_[n * 4 + 1] << 8);
    seg = std::uint16_t(mem_[n * 4 + 2] | mem_[n * 4 + 3] << 8);
  };
  switch (r.bh()) {
    case 0x00: vector(0x1F); break;
    case 0x01: vector(0x43); break;
    case 0x03: off = kFont8Off; break;
    case 0x04: off = kFont8Off + 128 * 8; break;
    case 0x05:
    case 0x07: off = kNoAltOff; break;
    case 0x06: off = kFont16Off; break;
    default: return false;  // no 8x14 font
  }
  r.es = seg;
  Regs::setw(r.ebp, off);
  r.cx(graphics() ? 8 : 16);
  r.dl(mem_[0x484]);
  return true;
}

int Vga::cursorRow() const { return std::min<int>(guest_.rd8(kBiosSeg, kCursorOff + 1), kTextRows - 1); }
int Vga::cursorCol() const { return std::min<int>(guest_.rd8(kBiosSeg, kCursorOff), kTextCols - 1); }

void Vga::setCursor(int row, int col) {
  guest_.wr8(kBiosSeg, kCursorOff, std::uint8_t(std::clamp(col, 0, kTextCols - 1)));
  guest_.wr8(kBiosSeg, kCursorOff + 1, std::uint8_t(std::clamp(row, 0, kTextRows - 1)));
}

void Vga::drawCell(int row, int col, std::uint8_t c, std::uint8_t colour) {
  // The font is where INT 43h points, so that a program's own font is used.
  std::uint16_t fontOff = guest_.rd16(0, 0x43 * 4), fontSeg = guest_.rd16(0, 0x43 * 4 + 2);
  for (int y = 0; y < 8; ++y) {
    std::uint8_t bits = guest_.rd8(fontSeg, std::uint16_t(fontOff + c * 8 + y));
    std::uint8_t* line = guest_.span(kFrameSeg, std::uint16_t((row * 8 + y) * kWidth + col * 8), 8);
    for (int x = 0; x < 8; ++x) line[x] = bits & (0x80 >> x) ? colour : 0;
  }
}

void Vga::scrollCells(bool up, int lines, int top, int left, int bottom, int right, std::uint8_t colour) {
  bottom = std::min(bottom, kTextRows - 1);
  right = std::min(right, kTextCols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  std::uint16_t x = std::uint16_t(left * 8), w = std::uint16_t((right - left + 1) * 8);
  for (int i = 0; i < height * 8; ++i) {
    int y = up ? top * 8 + i : bottom * 8 + 7 - i;
    int from = up ? y + lines * 8 : y - lines * 8;
    bool blank = up ? from > bottom * 8 + 7 : from < top * 8;
    std::uint8_t* line = guest_.span(kFrameSeg, std::uint16_t(y * kWidth + x), w);
    if (blank) std::memset(line, colour, w);
    else std::memmove(line, mem_ + kFrame + from * kWidth + x, w);
  }
}

void Vga::teletype(std::uint8_t c, std::uint8_t colour) {
  if (!graphics()) return text_.teletype(c);
  int r = cursorRow(), k = cursorCol();
  switch (c) {
    case '\r': k = 0; break;
    case '\n': ++r; break;
    case 8: if (k > 0) --k; break;
    case 7: break;
    default:
      drawCell(r, k, c, colour);
      if (++k == kTextCols) {
        k = 0;
        ++r;
      }
  }
  if (r == kTextRows) {
    r = kTextRows - 1;
    scrollCells(true, 1, 0, 0, kTextRows - 1, kTextCols - 1, 0);
  }
  setCursor(r, k);
}

void Vga::console(const std::uint8_t* p, std::size_t n) {
  if (!graphics()) return text_.console(p, n);
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != '\t') {
      teletype(p[i], kDosColour);
      continue;
    }
    do teletype(' ', kDosColour);
    while (cursorCol() % 8 != 0);
  }
}

std::string Vga::screenshot(const std::string& path) const {
  auto colour = [&](std::uint8_t* px, unsigned index) {
    for (int k = 0; k < 3; ++k) px[k] = expand(dac_[index * 3 + k]);
  };
  if (graphics()) {
    std::vector<std::uint8_t> rgb(kWidth * kHeight * 3);
    for (int i = 0; i < kWidth * kHeight; ++i) colour(&rgb[i * 3], mem_[kFrame + i] & pixelMask_);
    return writeImage(path, kWidth, kHeight, rgb);
  }
  // Text: 8x16 cells; attribute bits 0-3 the foreground, 4-6 the
  // background, bit 7 blink (drawn as shown) or a bright background.
  constexpr int w = TextScreen::kCols * 8, h = TextScreen::kRows * 16;
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int col = 0; col < TextScreen::kCols; ++col) {
      std::uint8_t attr = text_.attrAt(row, col);
      std::uint8_t fg = attr & 0x0F, bg = blink_ ? (attr >> 4) & 7 : attr >> 4;
      const std::uint8_t* glyph = kFont8x16 + text_.charAt(row, col) * 16;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          std::uint8_t* px = &rgb[((row * 16 + y) * w + col * 8 + x) * 3];
          colour(px, attr_[(glyph[y] >> (7 - x)) & 1 ? fg : bg] & 0x3F);
        }
      }
    }
  }
  return writeImage(path, w, h, rgb);
}

std::string Vga::writeImage(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint8_t> png;
  if (std::string why = encodePng(width, height, rgb, png); !why.empty()) return why;
  OutputFile out;
  if (!out.open(path)) return out.why();
  out.write(png.data(), png.size());
  return out.commit() ? "" : out.why();
}

}  // namespace dosrun
