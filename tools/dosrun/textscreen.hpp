// The 80x25 colour text screen as a PC keeps it: character and attribute
// pairs at B800:0000, the cursor and its shape in the BIOS data area.  The
// state lives in emulated memory, so direct writes by the program, the
// BIOS services and console output all meet on the same cells.
#pragma once
#include <cstdint>
#include <string>

#include "guestmem.hpp"

namespace dosrun {

class TextScreen {
 public:
  static constexpr int kCols = 80, kRows = 25;
  static constexpr std::uint32_t kBase = 0xB8000;  // page 0
  static constexpr std::uint8_t kNormal = 0x07;    // light grey on black

  // mem: the machine's 1 MiB of linear memory, read here; guest: the same
  // memory, stored into through it.
  TextScreen(const std::uint8_t* mem, GuestMemory& guest) : mem_(mem), guest_(guest) {}

  // Every cell blank in light grey on black, cursor at the top left with
  // the normal underline shape, as a mode set leaves the screen.
  void reset();

  // The cursor bytes are program-writable memory: read, they are kept on
  // the screen.
  int row() const { return mem_[kCursor + 1] < kRows ? mem_[kCursor + 1] : kRows - 1; }
  int col() const { return mem_[kCursor] < kCols ? mem_[kCursor] : kCols - 1; }
  // Clamped to the screen, so that output at the cursor stays on it.
  void setCursor(int row, int col);
  std::uint16_t cursorShape() const { return rd16(kShape); }  // start line high, end line low
  void setCursorShape(std::uint16_t shape) { wr16(kShape, shape); }

  std::uint8_t charAt(int row, int col) const { return mem_[cell(row, col)]; }
  std::uint8_t attrAt(int row, int col) const { return mem_[cell(row, col) + 1]; }

  // Writes c count times from the cursor on, the attribute too when attr
  // is given (INT 10h 09h and 0Ah); the cursor stays, the run stops at the
  // end of the screen.
  void repeat(std::uint8_t c, int count, const std::uint8_t* attr);
  // The BIOS teletype: CR, LF, backspace and bell act, other bytes are
  // drawn in the cell's attribute; the cursor wraps, the screen scrolls.
  void teletype(std::uint8_t c);
  // Output through DOS's console device: the teletype, with tabs expanded
  // to the next multiple of eight columns.
  void console(const std::uint8_t* p, std::size_t n);
  // Scrolls the window up or down by lines (0: clears it), filling with
  // blanks in attr.  Coordinates beyond the screen are cut to it.
  void scroll(bool up, int lines, int top, int left, int bottom, int right, std::uint8_t attr);

  // The 25 lines with trailing blanks cut, each ending in LF: characters as
  // CP437 bytes, or as UTF-8 (NUL shown as a blank in both).
  std::string text(bool utf8) const;

 private:
  static constexpr std::uint16_t kBiosSeg = 0x40, kScreenSeg = 0xB800;
  static constexpr std::uint32_t kCursor = 0x450;  // page 0: column, then row
  static constexpr std::uint32_t kShape = 0x460;
  static std::uint16_t offset(int row, int col) { return std::uint16_t((row * kCols + col) * 2); }
  static std::uint32_t cell(int row, int col) { return kBase + offset(row, col); }
  std::uint16_t rd16(std::uint32_t a) const { return std::uint16_t(mem_[a] | (mem_[a + 1] << 8)); }
  void wr16(std::uint32_t a, std::uint16_t v) { guest_.wr16(kBiosSeg, std::uint16_t(a - 0x400), v); }
  void put(int row, int col, std::uint8_t c) { guest_.wr8(kScreenSeg, offset(row, col), c); }
  void putAttr(int row, int col, std::uint8_t a) { guest_.wr8(kScreenSeg, std::uint16_t(offset(row, col) + 1), a); }

  const std::uint8_t* mem_;
  GuestMemory& guest_;
};

}  // namespace dosrun
