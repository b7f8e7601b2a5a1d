// The runner's keyboard (--keys) and text screen: console output through
// DOS, the INT 10h text services, and --screen in CP437 or UTF-8.
#include <gtest/gtest.h>

#include <fstream>

#include "run_support.hpp"

using namespace mz;

namespace {

// A program whose data shares the code segment, ES too.
template <class Body>
Image program(Body body) {
  Asm a;
  a.dsFromCs().op({0x0E}).op({0x07});  // push cs; pop es
  body(a);
  return image(a);
}

std::string screen(const std::vector<std::pair<int, std::string>>& rows) {
  std::string lines[25];
  for (const auto& [row, text] : rows) lines[row] = text;
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// ---------------------------------------------------------------- keyboard

// Reads keys with the given INT 16h function until the runner ends the run.
Image readKeysForever(std::uint8_t function) {
  return program([&](Asm& a) { a.label("l").mov(AH, function).intr(0x16).printAx().jmp("l"); });
}

TEST(Keys, EachKeyOnceThenTheRunEnds) {
  struct Case {
    const char* keys;
    std::string out;
  };
  const Case cases[] = {
      {"aZ1 ", "1E61 2C5A 0231 3920 "},
      {"{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
       "4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300 "},
      {"{Esc}{Enter}{Tab}{Backspace}{F1}{F2}{F9}{F10}", "011B 1C0D 0F09 0E08 3B00 3C00 4300 4400 "},
      {"{{}x{up}", "1A7B 1B7D 2D78 4800 "},  // a brace, a lone closing one, names in any case
      {"", ""},
  };
  for (std::uint8_t function : {0x00, 0x10}) {
    for (const Case& c : cases) {
      Scratch s;
      RunResult r = s.run(readKeysForever(function),
                          {"--keys", c.keys, "--status-file", (s.dir() / "status").string()});
      EXPECT_EQ(r.out, c.out) << c.keys;
      EXPECT_EQ(r.status, 124) << c.keys;
      EXPECT_NE(r.err.find("dosrun: the program waits for a key after the last of --keys at "), std::string::npos)
          << c.keys << ": " << r.err;
      std::ifstream f(s.dir() / "status");
      std::string word;
      std::getline(f, word);
      EXPECT_EQ(word, "keys-used-up");
    }
  }
}

TEST(Keys, ACheckSeesTheNextKeyAndNoneWhenUsedUp) {
  Image img = program([](Asm& a) {
    a.label("l").mov(AH, 0x01).intr(0x16).jz("none").printAx();
    a.mov(AH, 0x11).intr(0x16).printAx().mov(AH, 0x00).intr(0x16).printAx().jmp("l");
    a.label("none").print("none").exit(0);
  });
  // Standard input is not the keyboard once --keys is given.
  Scratch s;
  RunResult r = s.run(img, {"--keys", "x", "--keys", "{F1}"}, "ignored");
  EXPECT_EQ(r.out, "2D78 2D78 2D78 3B00 3B00 3B00 none");
  EXPECT_EQ(r.status, 0) << r.err;
}

// {Wait N}: the next key is pressed N ms of program time after the read
// of the one before; a check sees none until then, a read waits for it.
TEST(Keys, WaitsPressTheNextKeyLater) {
  Image polls = program([](Asm& a) {
    a.op({0x31, 0xF6});                                                  // xor si, si
    a.label("l").mov(AH, 0x01).intr(0x16).jnz("got");
    a.mov(AH, 0x86).mov(CX, 0).mov(DX, 10000).intr(0x15).op({0x46}).jmp("l");  // 10 ms; inc si
    a.label("got").mov(AH, 0x00).intr(0x16).printAx().op({0x89, 0xC3});  // mov bx, ax
    a.op({0x89, 0xF0}).printAx();                                          // mov ax, si
    a.op({0x31, 0xF6}).op({0x80, 0xFB, 'c'}).jnz("l").exit(0);            // cmp bl, 'c'
  });
  Image blocks = program([](Asm& a) {
    a.mov(AH, 0x00).intr(0x1A).op({0x89, 0xD0}).printAx();
    a.mov(AH, 0x00).intr(0x16).printAx();
    a.mov(AH, 0x00).intr(0x1A).op({0x89, 0xD0}).printAx().exit(0);
  });
  const std::tuple<Image, const char*, std::string> cases[] = {
      {polls, "a{Wait 100}b{wait 50}{WAIT 50}c{Wait 5}", "1E61 0000 3062 000A 2E63 000A "},
      {blocks, "{Wait 1000}x", "0058 2D78 006A "},  // 18 ticks later
  };
  for (const auto& [img, keys, out] : cases) {
    Scratch s;
    RunResult r = s.run(img, {"--keys", keys});
    EXPECT_EQ(r.out, out) << keys;
    EXPECT_EQ(r.status, 0) << keys << ": " << r.err;
  }
}

TEST(Keys, BadKeyTextIsARunnerError) {
  for (const char* keys : {"{Nope}", "ab{Up", "{}", "{Wait}", "{Wait 1.5}", "{Wait 12345678}"}) {
    Scratch s;
    RunResult r = s.run(readKeysForever(0), {"--keys", keys});
    EXPECT_EQ(r.status, 127) << keys;
    EXPECT_EQ(r.out, "") << keys;
    EXPECT_EQ(r.err.rfind("dosrun: --keys: ", 0), 0u) << keys << ": " << r.err;
  }
}

// ---------------------------------------------------------------- screen

TEST(Screen, DosOutputWrapsAndScrollsLikeTheConsole) {
  std::string text = "a\tb\r\n" + std::string(85, 'x') + "\r\n";
  for (int i = 1; i <= 22; ++i) text += "n" + std::to_string(i) + "\r\n";
  text += "enX\bd";
  Image img = program([&](Asm& a) {
    a.mov(BX, 1).mov(CX, std::uint16_t(text.size())).mov(DX, "t").dos(0x40).exit(0);
    a.label("t").text(text);
  });
  std::vector<std::pair<int, std::string>> rows = {{0, std::string(80, 'x')}, {1, "xxxxx"}, {24, "end"}};
  for (int i = 1; i <= 22; ++i) rows.push_back({i + 1, "n" + std::to_string(i)});
  Scratch s;
  RunResult r = s.run(img, {"--screen"});
  EXPECT_EQ(r.out, text + screen(rows));
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Screen, Cp437BytesOrUtf8) {
  const std::string bytes = "\xC9\xCD\xBB \x01\x7F\xE1\xFF!";
  Image img = program([&](Asm& a) {
    a.mov(BX, 2).mov(CX, std::uint16_t(bytes.size())).mov(DX, "t").dos(0x40).exit(0);  // standard error too
    a.label("t").text(bytes);
  });
  const std::pair<const char*, std::string> cases[] = {
      {"--screen", bytes},
      {"--screen=cp437", bytes},
      {"--screen=utf8", "\u2554\u2550\u2557 \u263A\u2302\u00DF\u00A0!"},
  };
  for (const auto& [option, first] : cases) {
    Scratch s;
    RunResult r = s.run(img, {option});
    EXPECT_EQ(r.out, screen({{0, first}})) << option;
    EXPECT_EQ(r.err, bytes) << option;
  }
}

TEST(Screen, TextServicesOfInt10h) {
  Image img = program([](Asm& a) {
    auto at = [&](std::uint16_t rowCol) { a.mov(AH, 0x02).mov(BH, 0).mov(DX, rowCol).intr(0x10); };
    auto save = [&] { a.op({0xAB}); };  // stosw
    a.mov(DI, "buf");
    a.mov(AH, 0x01).mov(CX, 0x2000).intr(0x10);                           // cursor off
    at(0x050A);
    a.mov(AX, 0x095A).mov(BX, 0x001E).mov(CX, 3).intr(0x10);              // ZZZ, yellow on blue
    a.mov(AH, 0x03).intr(0x10).op({0x89, 0xD0});                          // mov ax, dx
    save();
    a.op({0x89, 0xC8});                                                   // mov ax, cx
    save();
    a.mov(AH, 0x08).intr(0x10);
    save();
    a.mov(AX, 0x0A41).mov(CX, 2).intr(0x10).mov(AH, 0x08).intr(0x10);     // AA keeps the attribute
    save();
    a.mov(AH, 0x0F).intr(0x10);
    save();
    // A window of one column over rows 10-12 scrolled up, then down.
    for (std::uint16_t row = 10; row <= 12; ++row) {
      at(std::uint16_t(row << 8));
      a.mov(AX, std::uint16_t(0x0A00 | ('1' + row - 10))).mov(CX, 1).intr(0x10);
    }
    a.mov(AX, 0x0601).mov(BX, 0x7000).mov(CX, 0x0A00).mov(DX, 0x0C00).intr(0x10);
    a.mov(AX, 0x0701).intr(0x10);
    at(0x0A00);
    a.mov(AH, 0x08).intr(0x10);
    save();
    // A run of 09h stops at the end of the screen; the teletype at the last
    // cell wraps and scrolls.
    at(0x184E);
    a.mov(AX, 0x0A51).mov(CX, 5).intr(0x10);
    at(0x184F);
    a.mov(AX, 0x0E45).intr(0x10);
    a.mov(AH, 0x03).intr(0x10).op({0x89, 0xD0});
    save();
    a.mov(SI, "buf").mov(CX, 7);
    a.label("p").op({0xAD}).printAx().op({0x49}).jnz("p");               // lodsw; dec cx
    a.exit(0);
    a.label("buf").text(std::string(14, '\0'));
  });
  const std::string values = "050A 2000 1E5A 1E41 5003 7020 1800 ";
  Scratch s;
  RunResult r = s.run(img, {"--screen"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "E" + values +
                       screen({{4, "          AAZ"}, {10, "2"}, {11, "3"}, {23, std::string(78, ' ') + "QE"},
                               {24, values.substr(0, values.size() - 1)}}));
}

// The cursor lives in the BIOS data area, where the program may write any
// value: output still lands on the screen, at its last cell.
TEST(Screen, CursorWrittenOffTheScreenIsKeptOnIt) {
  Image img = program([](Asm& a) {
    a.mov(AX, 0x0040).op({0x8E, 0xC0}).op({0x26, 0xC7, 0x06, 0x50, 0x00, 0xFF, 0xFF});  // mov word [es:50h], FFFFh
    a.mov(AX, 0x0E58).intr(0x10).mov(AH, 0x03).mov(BH, 0).intr(0x10).op({0x89, 0xD0}).printAx().exit(0);
  });
  Scratch s;
  RunResult r = s.run(img, {"--screen"});
  EXPECT_EQ(r.out, "X1800 " + screen({{23, std::string(79, ' ') + "X"}, {24, "1800"}}));
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
