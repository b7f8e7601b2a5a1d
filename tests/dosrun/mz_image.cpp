#include "mz_image.hpp"

#include <stdexcept>

namespace mz {

Asm& Asm::print(const std::string& s) {
  std::string skip = "@text" + std::to_string(inlineTexts_++);
  std::string at = skip + "d";
  mov(DX, at).dos(0x09).jmp(skip);
  label(at).text(s + "$");
  return label(skip);
}

std::vector<std::uint8_t> Asm::finish() {
  if (labels_.count("@hex") == 0) {
    unsigned counted = instructions;
    // @hex: prints AX as four hex digits and a space through function 02h.
    label("@hex").raw({0x50, 0x53, 0x51, 0x52,  // push ax, bx, cx, dx
                       0x89, 0xC3,              // mov bx, ax
                       0xB9, 0x04, 0x00,        // mov cx, 4
                       0xC1, 0xC3, 0x04,        // .l: rol bx, 4
                       0x88, 0xDA,              // mov dl, bl
                       0x80, 0xE2, 0x0F,        // and dl, 0Fh
                       0x80, 0xC2, 0x30,        // add dl, '0'
                       0x80, 0xFA, 0x39,        // cmp dl, '9'
                       0x76, 0x03,              // jbe .p
                       0x80, 0xC2, 0x07,        // add dl, 7
                       0xB4, 0x02, 0xCD, 0x21,  // .p: mov ah, 2; int 21h
                       0xE2, 0xE7,              // loop .l
                       0xB2, 0x20, 0xB4, 0x02, 0xCD, 0x21,  // a space
                       0x5A, 0x59, 0x5B, 0x58, 0xC3});      // pop dx, cx, bx, ax; ret
    // @result: "C" or "N" by the carry flag, then AX.
    label("@result").raw({0x50, 0x52,              // push ax, dx
                          0xB2, 'N', 0x73, 0x02,   // mov dl, 'N'; jnc +2
                          0xB2, 'C',               // mov dl, 'C'
                          0xB4, 0x02, 0xCD, 0x21,  // mov ah, 2; int 21h
                          0x5A, 0x58});            // pop dx, ax
    jmp("@hex");
    label("@carry").raw({0x50, 0x52,              // push ax, dx
                         0xB2, 'N', 0x73, 0x02,   // mov dl, 'N'; jnc +2
                         0xB2, 'C',               // mov dl, 'C'
                         0xB4, 0x02, 0xCD, 0x21,  // mov ah, 2; int 21h
                         0xB2, ' ', 0xCD, 0x21,   // mov dl, ' '; int 21h
                         0x5A, 0x58, 0xC3});      // pop dx, ax; ret
    label("@fail");
    print("FAIL");
    exit(1);
    instructions = counted;
    label("@end");
  }
  for (const Fixup& f : fixups_) {
    auto it = labels_.find(f.label);
    if (it == labels_.end()) throw std::runtime_error("undefined label " + f.label);
    std::uint16_t v = f.relative ? std::uint16_t(it->second - (f.at + 2)) : std::uint16_t(it->second + f.addend);
    code[f.at] = lo(v);
    code[f.at + 1u] = hi(v);
  }
  fixups_.clear();
  return code;
}

std::vector<std::uint8_t> Image::bytes() const {
  std::size_t hdrParas = (28 + relocs.size() * 4 + 15) / 16;
  std::vector<std::uint8_t> out(hdrParas * 16, 0);
  std::size_t total = out.size() + module.size();
  auto put = [&](std::size_t at, std::uint16_t v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
  };
  out[0] = 'M';
  out[1] = 'Z';
  put(2, std::uint16_t(total % 512));
  put(4, std::uint16_t((total + 511) / 512));
  put(6, std::uint16_t(relocs.size()));
  put(8, std::uint16_t(hdrParas));
  put(10, minAlloc);
  put(12, maxAlloc < 0 ? minAlloc : std::uint16_t(maxAlloc));
  put(14, ss < 0 ? std::uint16_t((module.size() + 15) / 16) : std::uint16_t(ss));
  put(16, sp);
  put(20, ip);
  put(22, cs);
  put(24, 28);
  for (std::size_t i = 0; i < relocs.size(); ++i) {
    put(28 + i * 4, relocs[i].first);
    put(30 + i * 4, relocs[i].second);
  }
  out.insert(out.end(), module.begin(), module.end());
  return out;
}

}  // namespace mz
