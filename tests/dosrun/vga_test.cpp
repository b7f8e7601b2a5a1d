// The runner's VGA: mode 13h, the DAC ports, the retrace bit, INT 10h's
// palette and font services, and --screenshot, judged by the programs'
// output and by the pixels of the PNG files.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "font.hpp"
#include "run_support.hpp"

using namespace mz;
using dosrun::kFont8x16;
using dosrun::kFont8x8;

namespace {

using Body = std::function<void(Asm&)>;

Image program(const Body& body) {
  Asm a;
  a.dsFromCs();
  body(a);
  a.exit(0);
  return image(a);
}

std::string hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X ", v & 0xFFFF);
  return b;
}

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::array<int, 3> at(unsigned x, unsigned y) const {
    const std::uint8_t* p = &rgb[(y * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Picture readPng(const std::string& path) {
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  image.format = PNG_FORMAT_RGB;
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) return {};
  pic.width = image.width;
  pic.height = image.height;
  return pic;
}

// Sets mode 13h.
void mode13(Asm& a) { a.mov(AX, 0x0013).intr(0x10); }
// OUT DX, AL with DX = port.
void out(Asm& a, std::uint16_t port, std::uint8_t v) { a.mov(DX, port).mov(AL, v).op({0xEE}); }
// IN AL, DX with DX = port, then AX printed.
void in(Asm& a, std::uint16_t port) { a.mov(DX, port).op({0xEC}).mov(AH, 0).printAx(); }
// MOV AX, r.
void movAx(Asm& a, Reg16 r) { a.op({0x89, std::uint8_t(0xC0 | r << 3)}); }
// ES = A000h, then the byte v at offset off.
void pixel(Asm& a, std::uint16_t off, std::uint8_t v) {
  a.mov(AX, 0xA000).op({0x8E, 0xC0}).op({0x26, 0xC6, 0x06, std::uint8_t(off), std::uint8_t(off >> 8), v});
}

// INT 10h in mode 13h: the teletype, write character, set cursor.
void tty(Asm& a, std::uint8_t c, std::uint8_t colour) {
  a.mov(AX, std::uint16_t(0x0E00 | c)).mov(BX, colour).intr(0x10);
}
void writeChar(Asm& a, std::uint8_t c, std::uint8_t colour, std::uint16_t count) {
  a.mov(AX, std::uint16_t(0x0900 | c)).mov(BX, colour).mov(CX, count).intr(0x10);
}
void cursor(Asm& a, std::uint8_t row, std::uint8_t col) {
  a.mov(AH, 0x02).mov(BH, 0).mov(DX, std::uint16_t(row << 8 | col)).intr(0x10);
}

}  // namespace

TEST(Vga, ModesPortsAndPaletteServices) {
  std::string glyphA;
  for (int k = 0; k < 8; ++k) glyphA += hex4(kFont8x8['A' * 8 + k]);
  const std::pair<Body, std::string> cases[] = {
      // mode 13h and back: AH=0Fh reports mode and columns
      {[](Asm& a) { mode13(a); a.mov(AH, 0x0F).intr(0x10).printAx(); }, "2813 "},
      {[](Asm& a) { mode13(a); a.mov(AX, 0x0003).intr(0x10).mov(AH, 0x0F).intr(0x10).printAx(); }, "5003 "},
      // DAC: write three components of register 5, read them back; 6 bits kept
      {[](Asm& a) {
         out(a, 0x3C8, 5), out(a, 0x3C9, 63), out(a, 0x3C9, 0xE0), out(a, 0x3C9, 1);
         out(a, 0x3C7, 5), in(a, 0x3C9), in(a, 0x3C9), in(a, 0x3C9), in(a, 0x3C7);
       },
       "003F 0020 0001 0003 "},
      // the index steps on after three components; 3C8h reads it back
      {[](Asm& a) {
         out(a, 0x3C8, 9);
         for (int i = 0; i < 4; ++i) out(a, 0x3C9, std::uint8_t(i + 1));
         in(a, 0x3C8), out(a, 0x3C7, 10), in(a, 0x3C9);
       },
       "000A 0004 "},
      // a word OUT to 3C8h writes the index and the first component
      {[](Asm& a) {
         a.mov(DX, 0x3C8).mov(AX, 0x2A07).op({0xEF});
         out(a, 0x3C7, 7), in(a, 0x3C9);
       },
       "002A "},
      // 0Ch/0Dh: a pixel through the BIOS, none outside the frame
      {[](Asm& a) {
         mode13(a);
         a.mov(AX, 0x0C2A).mov(BX, 0).mov(CX, 319).mov(DX, 199).intr(0x10);
         a.mov(AX, 0x0C2B).mov(CX, 320).mov(DX, 0).intr(0x10);
         a.mov(AX, 0x0D00).mov(CX, 319).mov(DX, 199).intr(0x10).printAx();
         a.mov(AX, 0x0DFF).mov(CX, 320).mov(DX, 0).intr(0x10).printAx();
         a.mov(AX, 0x0DFF).mov(CX, 0).mov(DX, 1).intr(0x10).printAx();
       },
       "0D2A 0D00 0D00 "},
      // the retrace bit toggles with each read
      {[](Asm& a) { in(a, 0x3DA), in(a, 0x3DA), in(a, 0x3DA); }, "0009 0000 0009 "},
      // default palette of mode 13h: 40 is red, 31 white; text mode: 20 is brown
      {[](Asm& a) {
         mode13(a);
         out(a, 0x3C7, 40), in(a, 0x3C9), in(a, 0x3C9), out(a, 0x3C7, 31), in(a, 0x3C9);
         a.mov(AX, 0x0003).intr(0x10);
         out(a, 0x3C7, 20), in(a, 0x3C9), in(a, 0x3C9);
       },
       "003F 0000 003F 002A 0015 "},
      // 10h sets one register, 15h reads it (DH red, CH green, CL blue)
      {[](Asm& a) {
         a.mov(AX, 0x1010).mov(BX, 3).mov(DX, 0x0100).mov(CX, 0x0203).intr(0x10);
         a.mov(AX, 0x1015).mov(BX, 3).mov(DX, 0).mov(CX, 0).intr(0x10);
         movAx(a, DX), a.printAx(), movAx(a, CX), a.printAx();
       },
       "0100 0203 "},
      // 12h sets a block from ES:DX, 17h reads it back elsewhere
      {[](Asm& a) {
         a.op({0x0E, 0x07});  // ES = CS
         a.mov(AX, 0x1012).mov(BX, 254).mov(CX, 2).mov(DX, "tab").intr(0x10);
         a.mov(AX, 0x1017).mov(BX, 254).mov(CX, 2).mov(DX, "back").intr(0x10);
         for (int i = 0; i < 6; i += 2) a.op({0xA1}).addr("back", std::uint16_t(i)).printAx();
         a.jmp("over").label("tab").raw({1, 2, 3, 4, 5, 0xFF}).label("back").raw({0, 0, 0, 0, 0, 0});
         a.label("over");
       },
       "0201 0403 3F05 "},
      // 17h's table wraps at the end of ES's 64 KB
      {[](Asm& a) {
         a.mov(AX, 0x1010).mov(BX, 200).mov(DX, 0x0100).mov(CX, 0x0203).intr(0x10);
         a.mov(AX, 0x5000).op({0x8E, 0xC0});  // ES = 5000h
         a.mov(AX, 0x1017).mov(BX, 200).mov(CX, 1).mov(DX, 0xFFFF).intr(0x10);
         a.op({0x26, 0xA0, 0xFF, 0xFF}).mov(AH, 0).printAx();  // es: mov al, [FFFFh]
         a.op({0x26, 0xA1, 0x00, 0x00}).printAx();              // es: mov ax, [0000h]
       },
       "0001 0302 "},
      // in mode 13h the cursor has 40 columns: the teletype wraps after
      // column 39, 02h keeps the cursor in them, 03h reads it, and both are
      // the bytes at 0040:0050
      {[](Asm& a) {
         mode13(a);
         cursor(a, 5, 39);
         tty(a, 'X', 15);
         a.mov(AH, 0x03).mov(BH, 0).intr(0x10), movAx(a, DX), a.printAx();
         cursor(a, 7, 45);
         a.mov(AX, 0x0040).op({0x8E, 0xC0}).op({0x26, 0xA1, 0x50, 0x00});
         a.op({0x89, 0xC6}), a.mov(AX, 0x0003).intr(0x10), a.op({0x89, 0xF0}).printAx();  // through a mode set
         a.mov(AX, 0x0040).op({0x8E, 0xC0}).op({0x26, 0xA1, 0x4A, 0x00}).printAx();
       },
       "X0600 0727 0050 "},
      // 1Bh turns registers to grey: 30% red, 59% green, 11% blue
      {[](Asm& a) {
         a.mov(AX, 0x1010).mov(BX, 8).mov(DX, 0x3F00).mov(CX, 0).intr(0x10);
         a.mov(AX, 0x101B).mov(BX, 8).mov(CX, 1).intr(0x10);
         a.mov(AX, 0x1015).mov(BX, 8).intr(0x10), movAx(a, CX), a.printAx();
       },
       "1313 "},
      // palette registers: 00h sets one, 07h reads it; 08h the overscan
      {[](Asm& a) {
         a.mov(AX, 0x1000).mov(BX, 0x2A06).intr(0x10);
         a.mov(AX, 0x1007).mov(BX, 0x0006).intr(0x10), movAx(a, BX), a.printAx();
         a.mov(AX, 0x1001).mov(BX, 0x0500).intr(0x10).mov(AX, 0x1008).intr(0x10), movAx(a, BX), a.printAx();
       },
       "2A06 0500 "},
      // 1130h: the 8x8 font at ES:BP, 8 lines a character in mode 13h
      {[](Asm& a) {
         mode13(a);
         a.mov(AX, 0x1130).mov(BX, 0x0300).intr(0x10), movAx(a, CX), a.printAx();
         for (int k = 0; k < 8; ++k)
           a.op({0x26, 0x8A, 0x86, std::uint8_t('A' * 8 + k), std::uint8_t(('A' * 8 + k) >> 8)}).mov(AH, 0).printAx();
       },
       "0008 " + glyphA},
      // INT 43h points at that font, INT 1Fh at its upper half
      {[](Asm& a) {
         a.mov(AX, 0x1130).mov(BX, 0x0300).intr(0x10), movAx(a, BP), a.printAx();
         a.mov(AX, 0x1130).mov(BX, 0x0100).intr(0x10), movAx(a, BP), a.printAx();
         a.mov(AX, 0x1130).mov(BX, 0x0000).intr(0x10), movAx(a, BP), a.printAx();
         a.mov(AX, 0x1130).mov(BX, 0x0600).intr(0x10), movAx(a, CX), a.printAx();
       },
       "B000 B000 B400 0010 "},
  };
  for (const auto& [body, out] : cases) {
    Scratch s;
    RunResult r = s.run(program(body));
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(Vga, RefusesWhatItDoesNotServe) {
  const std::pair<Body, std::string> cases[] = {
      {[](Asm& a) { a.mov(AX, 0x1130).mov(BX, 0x0200).intr(0x10); }, "video function 10h AH=11h"},  // no 8x14 font
      {[](Asm& a) { a.mov(AX, 0x1013).intr(0x10); }, "video function 10h AH=10h"},
      {[](Asm& a) { a.mov(AX, 0x0012).intr(0x10); }, "video function 10h AH=00h"},  // 640x480 in 16 colours
      {[](Asm& a) { a.mov(AX, 0x0C01).intr(0x10); }, "video function 10h AH=0Ch"},  // no pixels in text mode
      {[](Asm& a) { a.mov(DX, 0x3C0).op({0xEE}); }, "port output to port 03C0h"},
  };
  for (const auto& [body, what] : cases) {
    Scratch s;
    RunResult r = s.run(program(body));
    EXPECT_EQ(r.status, 125);
    EXPECT_NE(r.err.find("unsupported " + what), std::string::npos) << r.err;
  }
}

TEST(Vga, ScreenshotOfTheFrameThroughThePalette) {
  Scratch s;
  std::string path = (s.dir() / "shot.png").string();
  RunResult r = s.run(program([](Asm& a) {
                        mode13(a);
                        out(a, 0x3C8, 1), out(a, 0x3C9, 63), out(a, 0x3C9, 32), out(a, 0x3C9, 0);
                        pixel(a, 10 * 320 + 20, 1);
                        pixel(a, 199 * 320 + 319, 14);  // default yellow
                        pixel(a, 0, 0x1F);              // default white
                        pixel(a, 64000, 1);             // beyond the frame: not shown
                      }),
                      {"--screenshot", path});
  ASSERT_EQ(r.status, 0) << r.err;
  Picture p = readPng(path);
  ASSERT_EQ(p.width, 320u);
  ASSERT_EQ(p.height, 200u);
  EXPECT_EQ(p.at(20, 10), (std::array<int, 3>{255, 130, 0}));
  EXPECT_EQ(p.at(21, 10), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(p.at(319, 199), (std::array<int, 3>{255, 255, 85}));
  EXPECT_EQ(p.at(0, 0), (std::array<int, 3>{255, 255, 255}));
  int lit = 0;
  for (unsigned y = 0; y < 200; ++y)
    for (unsigned x = 0; x < 320; ++x) lit += p.at(x, y) != std::array<int, 3>{0, 0, 0};
  EXPECT_EQ(lit, 3);
}

TEST(Vga, ScreenshotOfTheTextScreen) {
  // 'A' yellow on blue at the top left; then, after mode 13h and back, the
  // screen is blank again.
  for (bool roundTrip : {false, true}) {
    Scratch s;
    std::string path = (s.dir() / "text.png").string();
    RunResult r = s.run(program([roundTrip](Asm& a) {
                          a.mov(AX, 0xB800).op({0x8E, 0xC0}).op({0x26, 0xC7, 0x06, 0x00, 0x00, 'A', 0x1E});
                          a.op({0x26, 0xC7, 0x06, 0x02, 0x00, 0xDB, 0x8C});  // full block, bright red, blinking
                          if (roundTrip) mode13(a), a.mov(AX, 0x0003).intr(0x10);
                        }),
                        {"--screenshot", path});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p = readPng(path);
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 400u);
    const std::array<int, 3> black{0, 0, 0}, yellow{255, 255, 85}, blue{0, 0, 170}, red{255, 85, 85};
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        bool set = kFont8x16['A' * 16 + y] & (0x80 >> x);
        EXPECT_EQ(p.at(x, y), roundTrip ? black : set ? yellow : blue) << x << "," << y;
        EXPECT_EQ(p.at(8 + x, y), roundTrip ? black : red) << x << "," << y;
      }
    }
  }
}

TEST(Vga, ScreenshotThatCannotBeWrittenIsARunnerFault) {
  Scratch s;
  RunResult r = s.run(program([](Asm&) {}), {"--screenshot", (s.dir() / "no" / "shot.png").string()});
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.err.find("dosrun: cannot write the screenshot"), std::string::npos) << r.err;
}

TEST(Vga, DosboxTakesTheSameScreenshot) {
  if (std::system("command -v dosbox > /dev/null && command -v Xvfb > /dev/null && "
                  "command -v xdotool > /dev/null") != 0)
    GTEST_SKIP() << "needs dosbox, Xvfb and xdotool";
  // Every colour of the default palette once, 249 bytes apart, and colour 1
  // set through the DAC's ports.
  Image img = program([](Asm& a) {
    mode13(a);
    out(a, 0x3C8, 1), out(a, 0x3C9, 63), out(a, 0x3C9, 32), out(a, 0x3C9, 0);
    a.mov(AX, 0xA000).op({0x8E, 0xC0}).op({0x31, 0xFF}).op({0x30, 0xC0}).mov(CX, 256);  // es:di, al = 0
    a.op({0xAA}).op({0x81, 0xC7, 0xF9, 0x00}).op({0xFE, 0xC0}).op({0xE2, 0xF7});      // stosb; add di; inc al; loop
  });
  Scratch s;
  std::string mine = (s.dir() / "dosrun.png").string();
  RunResult r = s.run(img, {"--screenshot", mine});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::uint8_t> b = img.bytes();
  std::string exe = (s.dir() / "prog.exe").string(), out = (s.dir() / "dosbox").string();
  std::ofstream(exe, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  ASSERT_EQ(std::system((std::string(DOSBOX_RUN) + " --screenshots run " + out + " " + exe + " > /dev/null").c_str()), 0);
  Picture ours = readPng(mine), theirs = readPng(out + "/1.png");
  ASSERT_EQ(theirs.width, 320u);
  ASSERT_EQ(theirs.height, 200u);
  int differ = 0;
  for (unsigned i = 0; i < 256; ++i) {
    unsigned x = i * 249 % 320, y = i * 249 / 320;
    if (ours.at(x, y) != theirs.at(x, y)) ++differ;
    EXPECT_EQ(ours.at(x, y), theirs.at(x, y)) << "colour " << i;
  }
  EXPECT_EQ(ours.rgb, theirs.rgb);
  EXPECT_EQ(differ, 0);
}

namespace {

// Text of every kind in mode 13h: DOS output, the teletype in a colour
// and with bit 7 set, write character under it, wrap and scroll at the end
// of the screen.
Image textInGraphics() {
  return program([](Asm& a) {
    mode13(a);
    // Through the console device opened by name: dosbox-run takes the
    // standard output to a file.
    a.jmp("@go").label("@con").text(std::string("CON\0", 4)).label("@ab").text("AB\r\nJ").label("@go");
    a.mov(AX, 0x3D01).mov(DX, "@con").intr(0x21).op({0x89, 0xC5});  // mov bp, ax
    a.op({0x89, 0xEB}).mov(CX, 4).mov(DX, "@ab").dos(0x40);          // mov bx, bp
    tty(a, 'C', 4);
    tty(a, 'D', 0x8E);
    cursor(a, 3, 0);
    writeChar(a, 'E', 2, 3);
    tty(a, 'F', 0x85);
    cursor(a, 24, 38);
    for (char c : std::string("GHI")) tty(a, std::uint8_t(c), 1);
    a.op({0x89, 0xEB}).mov(CX, 1).mov(DX, "@ab", 4).dos(0x40);
  });
}

// The distinct colours other than black in each 8x8 cell of a 320x200
// picture, row by row.
std::vector<std::vector<std::array<int, 3>>> cellInk(const Picture& p) {
  std::vector<std::vector<std::array<int, 3>>> ink(40 * 25);
  for (unsigned y = 0; y < 200; ++y)
    for (unsigned x = 0; x < 320; ++x) {
      auto c = p.at(x, y);
      auto& cell = ink[y / 8 * 40 + x / 8];
      if (c != std::array<int, 3>{0, 0, 0} && std::find(cell.begin(), cell.end(), c) == cell.end()) cell.push_back(c);
    }
  for (auto& cell : ink) std::sort(cell.begin(), cell.end());
  return ink;
}

}  // namespace

// A cell of the expected frame: the 8x8 glyph in a colour on black, or
// all of it in the colour for 0xDB.
struct Cell {
  int row, col;
  std::uint8_t c;
  std::array<int, 3> ink;
};

void expectFrame(const Picture& p, const std::vector<Cell>& cells) {
  ASSERT_EQ(p.width, 320u);
  ASSERT_EQ(p.height, 200u);
  std::vector<std::array<int, 3>> want(320 * 200, {0, 0, 0});
  for (const Cell& c : cells)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (c.c == 0xDB || kFont8x8[c.c * 8 + y] & (0x80 >> x)) want[(c.row * 8 + y) * 320 + c.col * 8 + x] = c.ink;
  int wrong = 0;
  for (unsigned y = 0; y < 200; ++y)
    for (unsigned x = 0; x < 320; ++x)
      if (p.at(x, y) != want[y * 320 + x] && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
  EXPECT_EQ(wrong, 0);
}

const std::array<int, 3> kBlue{0, 0, 170}, kGreen{0, 170, 0}, kCyan{0, 170, 170}, kRed{170, 0, 0},
    kLightBlue{85, 85, 255}, kWhite{255, 255, 255}, kColour85{113, 56, 97},
    kColour8E{85, 113, 56};

TEST(Vga, TextInGraphicsIsDrawnIntoTheFrame) {
  const std::pair<Image, std::vector<Cell>> cases[] = {
      // one scroll: "AB" goes, "CD" and "FEE" move up a row, "GH" wraps
      // to the last line, then "I" and the DOS output in white
      {textInGraphics(),
       {{0, 0, 'C', kRed}, {0, 1, 'D', kColour8E},
        {2, 0, 'F', kColour85}, {2, 1, 'E', kGreen}, {2, 2, 'E', kGreen},
        {23, 38, 'G', kBlue}, {23, 39, 'H', kBlue}, {24, 0, 'I', kBlue}, {24, 1, 'J', kWhite}}},
      // write character runs on over the row's end; a window scrolls
      // with BH as the colour of the new lines
      {program([](Asm& a) {
         mode13(a);
         cursor(a, 0, 38);
         writeChar(a, 'K', 3, 3);
         a.mov(AX, 0x0601).mov(BX, 0x0900).mov(CX, 0x0000).mov(DX, 0x0127).intr(0x10);
       }),
       [] {
         std::vector<Cell> cells{{0, 0, 'K', kCyan}};
         for (int col = 0; col < 40; ++col) cells.push_back({1, col, 0xDB, kLightBlue});
         return cells;
       }()},
  };
  for (const auto& [img, cells] : cases) {
    Scratch s;
    std::string path = (s.dir() / "shot.png").string();
    RunResult r = s.run(img, {"--screenshot", path});
    ASSERT_EQ(r.status, 0) << r.err;
    expectFrame(readPng(path), cells);
  }
}

TEST(Vga, DosboxDrawsTextInGraphicsInTheSameCells) {
  if (std::system("command -v dosbox > /dev/null && command -v Xvfb > /dev/null && "
                  "command -v xdotool > /dev/null") != 0)
    GTEST_SKIP() << "needs dosbox, Xvfb and xdotool";
  Image img = textInGraphics();
  Scratch s;
  std::string mine = (s.dir() / "dosrun.png").string();
  RunResult r = s.run(img, {"--screenshot", mine});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::uint8_t> b = img.bytes();
  std::string exe = (s.dir() / "prog.exe").string(), out = (s.dir() / "dosbox").string();
  std::ofstream(exe, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  ASSERT_EQ(std::system((std::string(DOSBOX_RUN) + " --screenshots run " + out + " " + exe + " > /dev/null").c_str()), 0);
  Picture ours = readPng(mine), theirs = readPng(out + "/1.png");
  ASSERT_EQ(theirs.width, 320u);
  ASSERT_EQ(theirs.height, 200u);
  auto a = cellInk(ours), t = cellInk(theirs);
  for (int i = 0; i < 40 * 25; ++i) {
    std::string mineS, theirsS;
    for (auto c : a[i]) mineS += hex4(unsigned(c[0] << 8 | c[1])) + hex4(unsigned(c[2]));
    for (auto c : t[i]) theirsS += hex4(unsigned(c[0] << 8 | c[1])) + hex4(unsigned(c[2]));
    EXPECT_EQ(mineS, theirsS) << "cell row " << i / 40 << " column " << i % 40;
  }
}

TEST(Vga, CodeUnderTheTextScreenRunsWhatTheTeletypeStored) {
  // At B800:0000: nop, mov al, <cell 1's character>, retf, as the cells'
  // characters and attributes. It runs, the teletype puts '2' in cell 1,
  // and it runs again: the second run must see the new byte.
  RunResult r = Scratch().run(program([](Asm& a) {
    a.mov(AX, 0xB800).op({0x8E, 0xC0});
    a.op({0x26, 0xC7, 0x06, 0x00, 0x00, 0x90, 0xB0}).op({0x26, 0xC7, 0x06, 0x02, 0x00, '1', 0xCB});
    a.op({0x9A, 0x00, 0x00, 0x00, 0xB8}).op({0x89, 0xC5});  // call far B800:0000; mov bp, ax
    cursor(a, 0, 1);
    tty(a, '2', 0);
    a.op({0x9A, 0x00, 0x00, 0x00, 0xB8}).op({0x89, 0xC1});  // mov cx, ax
    cursor(a, 10, 0);
    a.op({0x89, 0xEA}).dos(0x02).op({0x89, 0xCA}).dos(0x02);  // mov dx, bp; mov dx, cx
  }));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "212");
}
