// Builds small MZ executables from machine-code bytes for the runner's
// tests: a tiny emitter with labels, and the header around the image.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mz {

enum Reg16 : std::uint8_t { AX, CX, DX, BX, SP, BP, SI, DI };
enum Reg8 : std::uint8_t { AL, CL, DL, BL, AH, CH, DH, BH };

class Asm {
 public:
  std::vector<std::uint8_t> code;
  unsigned instructions = 0;  // emitted through the instruction helpers

  std::uint16_t here() const { return std::uint16_t(code.size()); }
  Asm& raw(std::initializer_list<std::uint8_t> b) {
    code.insert(code.end(), b);
    return *this;
  }
  // One instruction given as bytes.
  Asm& op(std::initializer_list<std::uint8_t> b) {
    ++instructions;
    return raw(b);
  }
  Asm& label(const std::string& name) {
    labels_[name] = here();
    return *this;
  }
  Asm& mov(Reg16 r, std::uint16_t v) { return op({std::uint8_t(0xB8 + r), lo(v), hi(v)}); }
  Asm& mov(Reg16 r, const std::string& l, std::uint16_t addend = 0) {  // register = offset of a label
    op({std::uint8_t(0xB8 + r)});
    return addr(l, addend);
  }
  Asm& mov(Reg8 r, std::uint8_t v) { return op({std::uint8_t(0xB0 + r), v}); }
  // The 16-bit address of a label (plus addend), as an instruction's operand.
  Asm& addr(const std::string& l, std::uint16_t addend = 0) {
    fixups_.push_back({here(), l, false, addend});
    code.insert(code.end(), 2, 0);
    return *this;
  }
  // Carry set: print "FAIL" and end with code 1.
  Asm& failOnCarry() { return jc("@fail"); }
  Asm& intr(std::uint8_t n) { return op({0xCD, n}); }
  Asm& dos(std::uint8_t ah) { return mov(AH, ah).intr(0x21); }
  Asm& exit(std::uint8_t code) { return mov(AX, std::uint16_t(0x4C00 | code)).intr(0x21); }
  Asm& jmp(const std::string& l) { op({0xE9}); return fix(l, 2, true); }
  Asm& call(const std::string& l) { op({0xE8}); return fix(l, 2, true); }
  Asm& jc(const std::string& l) { op({0x0F, 0x82}); return fix(l, 2, true); }
  Asm& jnc(const std::string& l) { op({0x0F, 0x83}); return fix(l, 2, true); }
  Asm& jz(const std::string& l) { op({0x0F, 0x84}); return fix(l, 2, true); }
  Asm& jnz(const std::string& l) { op({0x0F, 0x85}); return fix(l, 2, true); }
  // DS = CS, for programs whose data sits in the code segment.
  Asm& dsFromCs() { return op({0x0E}).op({0x1F}); }
  Asm& text(const std::string& s) {
    code.insert(code.end(), s.begin(), s.end());
    return *this;
  }
  Asm& print(const std::string& dollarText);  // 09h on inline data
  // Prints "C" and AX when the carry flag is set, else "N" and AX.
  Asm& printResult() { return call("@result"); }
  // Prints "C " or "N " by the carry flag, for calls that leave AX undefined.
  Asm& printCarry() { return call("@carry"); }
  Asm& printAx() { return call("@hex"); }  // four hex digits and a space
  // Appends the helper subroutines, then the label "@end" for the first byte
  // after the code, and resolves every label.
  std::vector<std::uint8_t> finish();

 private:
  static std::uint8_t lo(std::uint16_t v) { return std::uint8_t(v); }
  static std::uint8_t hi(std::uint16_t v) { return std::uint8_t(v >> 8); }
  Asm& fix(const std::string& l, int size, bool relative) {
    fixups_.push_back({here(), l, relative, 0});
    code.insert(code.end(), std::size_t(size), 0);
    return *this;
  }
  struct Fixup {
    std::uint16_t at;
    std::string label;
    bool relative;
    std::uint16_t addend;
  };
  std::map<std::string, std::uint16_t> labels_;
  std::vector<Fixup> fixups_;
  int inlineTexts_ = 0;
};

struct Image {
  std::vector<std::uint8_t> module;  // the load module
  std::vector<std::pair<std::uint16_t, std::uint16_t>> relocs;  // offset, segment
  std::uint16_t minAlloc = 0x40;     // paragraphs beyond the module (the stack lives there)
  int maxAlloc = -1;                 // -1: same as minAlloc, as TARN's programs do
  std::uint16_t cs = 0, ip = 0;
  int ss = -1;                       // -1: the paragraph after the module
  std::uint16_t sp = 0x400;
  std::vector<std::uint8_t> bytes() const;
};

inline Image image(Asm& a) {
  Image img;
  img.module = a.finish();
  return img;
}

}  // namespace mz
