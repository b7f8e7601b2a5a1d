// The VGA of dosrun: mode 13h's 320x200 frame at A000h, the DAC and its
// ports, the retrace bit, the BIOS palette and font services, the ROM fonts,
// and screenshots of the graphics or the text screen.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace dosrun {

struct Regs;
class TextScreen;

class Vga {
 public:
  // mem: the machine's linear memory (frame, BIOS data, ROM); text: the
  // text screen, reset by every mode set and drawn by text screenshots.
  Vga(std::uint8_t* mem, TextScreen& text) : mem_(mem), text_(text) {}

  // Power-on state: the ROM fonts, their vectors (1Fh, 43h) and the text
  // palette. After the low memory is laid out.
  void reset();
  // Port I/O of one byte: false when the port is not the VGA's.
  bool in(std::uint16_t port, std::uint8_t& value);
  bool out(std::uint16_t port, std::uint8_t value);
  // INT 10h: true when served here (mode 13h, the palette functions, font
  // information); the text modes are set by the caller after this.
  bool video(Regs& r);
  // Writes what is on the screen as a PNG: the frame through the palette in
  // mode 13h, the text screen otherwise. Returns why it failed, or "".
  std::string screenshot(const std::string& path) const;

 private:
  bool graphics() const;
  void defaultPalette(bool graphicsMode);
  bool palette(Regs& r);
  bool fontInfo(Regs& r);

  std::uint8_t* mem_;
  TextScreen& text_;
  std::array<std::uint8_t, 256 * 3> dac_{};  // 6 bits a component
  std::array<std::uint8_t, 17> attr_{};      // palette registers, overscan
  std::uint8_t dacIndex_ = 0, dacComponent_ = 0, pixelMask_ = 0xFF;
  bool dacReading_ = false;
  bool retrace_ = false;
  bool blink_ = true;  // attribute bit 7: blink, else bright background
};

}  // namespace dosrun
