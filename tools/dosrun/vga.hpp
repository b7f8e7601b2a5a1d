// The VGA of dosrun: mode 13h's 320x200 frame at A000h, the DAC and its
// ports, the retrace bit, the BIOS palette and font services, the ROM fonts,
// and screenshots of the graphics or the text screen.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "guestmem.hpp"

namespace dosrun {

struct Regs;
class TextScreen;

class Vga {
 public:
  // mem: the machine's linear memory (frame, BIOS data, ROM), read here;
  // guest: the same memory, stored into through it; text: the text screen,
  // reset by every mode set and drawn by text screenshots.
  Vga(std::uint8_t* mem, GuestMemory& guest, TextScreen& text) : mem_(mem), guest_(guest), text_(text) {}

  // Power-on state: the ROM fonts, their vectors (1Fh, 43h) and the text
  // palette. After the low memory is laid out.
  void reset();
  // Port I/O of one byte: false when the port is not the VGA's.
  bool in(std::uint16_t port, std::uint8_t& value);
  bool out(std::uint16_t port, std::uint8_t value);
  // INT 10h: true when served here (mode 13h and text in it, the palette
  // functions, font information); the text modes are set by the caller
  // after this.
  bool video(Regs& r);
  // Mode 13h, where text is drawn into the frame.
  bool graphics() const;
  // The BIOS teletype (INT 10h 0Eh) in the frame in colour, or on the text
  // screen outside mode 13h.
  void teletype(std::uint8_t c, std::uint8_t colour);
  // Output through DOS's console device, tabs expanded to the next multiple
  // of eight columns: on the text screen, or through the teletype in
  // kDosColour in mode 13h.
  void console(const std::uint8_t* p, std::size_t n);
  static constexpr std::uint8_t kDosColour = 0x0F;
  // Writes what is on the screen as a PNG: the frame through the palette in
  // mode 13h, the text screen otherwise. Returns why it failed, or "".
  std::string screenshot(const std::string& path) const;

 private:
  static std::string writeImage(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
  void defaultPalette(bool graphicsMode);
  bool palette(Regs& r);
  bool fontInfo(Regs& r);
  // Text in mode 13h: 40x25 cells of 8x8 pixels, the cursor in the BIOS
  // data area as for the text modes.
  int cursorRow() const;
  int cursorCol() const;
  void setCursor(int row, int col);
  // Draws c in the cell with the INT 43h font: the set pixels in colour,
  // the others 0.  With 256 colours bit 7 is a colour bit, not the XOR of
  // the 16-colour modes, as the VGA BIOS has it.
  void drawCell(int row, int col, std::uint8_t c, std::uint8_t colour);
  // Scrolls the window of cells up or down by lines (0: clears it),
  // filling with colour.
  void scrollCells(bool up, int lines, int top, int left, int bottom, int right, std::uint8_t colour);

  std::uint8_t* mem_;
  GuestMemory& guest_;
  TextScreen& text_;
  std::array<std::uint8_t, 256 * 3> dac_{};  // 6 bits a component
  std::array<std::uint8_t, 17> attr_{};      // palette registers, overscan
  std::uint8_t dacIndex_ = 0, dacComponent_ = 0, pixelMask_ = 0xFF;
  bool dacReading_ = false;
  bool retrace_ = false;
  bool blink_ = true;  // attribute bit 7: blink, else bright background
};

}  // namespace dosrun
