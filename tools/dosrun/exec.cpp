// INT 21h 4Bh/00h: a child program, loaded from the sandbox into the
// memory chain and run on the same CPU until it terminates.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine.hpp"

namespace dosrun {
namespace {

constexpr std::uint16_t kMemTop = 0xA000;
// More than any program of TARN's needs, few enough that a program that
// runs itself cannot exhaust anything but its memory.
constexpr std::size_t kMaxNesting = 8;
// A file larger than conventional memory cannot be loaded: read no more.
constexpr std::size_t kMaxFile = 0xA0000;

void fail(Regs& r, int code) {
  r.ax(std::uint16_t(code));
  r.carry(true);
}

}  // namespace

bool Machine::handleOpen(int h) const {
  return h >= 0 && h < kHandles && files_[h] && !(parents_.size() && parents_.back().hidden[std::size_t(h)]);
}

void Machine::dosExec(Regs& r) {
  if (parents_.size() >= kMaxNesting) return fail(r, doserr::NoMemory);
  std::optional<std::string> path = asciiz(std::uint16_t(r.ds), r.dx());
  if (!path) return fail(r, doserr::PathNotFound);
  HostTarget t;
  if (int e = sandbox_->resolve(*path, t)) return fail(r, e);
  if (t.device != Device::None || !t.exists) return fail(r, doserr::FileNotFound);
  int fd = -1;
  if (int e = sandbox_->open(t, O_RDONLY, false, fd)) return fail(r, e);
  std::vector<std::uint8_t> file(kMaxFile);
  std::size_t have = 0;
  while (have < file.size()) {
    ssize_t k = ::read(fd, file.data() + have, file.size() - have);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    have += std::size_t(k);
  }
  ::close(fd);
  file.resize(have);
  auto h = [&](std::size_t off) { return std::uint16_t(file[off] | (file[off + 1] << 8)); };

  // What to load: an MZ executable as its header describes it, or a COM
  // image of at most 64 KB less the PSP and a stack word.
  bool mz = have >= 28 && ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M'));
  std::size_t start = 0, image = have;
  std::uint16_t nrel = 0, relOff = 0, minAlloc = 0, maxAlloc = 0xFFFF, ss = 0, sp = 0xFFFE, ip = 0x100, cs = 0;
  if (mz) {
    std::uint16_t lastPage = h(2), pages = h(4);
    nrel = h(6);
    minAlloc = h(10);
    maxAlloc = h(12);
    ss = h(14);
    sp = h(16);
    ip = h(20);
    cs = h(22);
    relOff = h(24);
    std::size_t total = std::size_t(pages) * 512 - (lastPage ? 512 - lastPage : 0);
    start = std::size_t(h(8)) * 16;
    if (lastPage > 511 || pages == 0 || start < 28 || start > total || total > have ||
        std::size_t(relOff) + std::size_t(nrel) * 4 > have)
      return fail(r, 11);  // invalid format
    image = total - start;
  } else if (image > 0xFF00 - 2) {
    return fail(r, 11);
  }
  std::uint32_t imageParas = std::uint32_t((image + 15) / 16);

  // The parameter block at ES:BX: environment, command tail, two FCBs.
  std::uint16_t es = std::uint16_t(r.es), bx = r.bx();
  auto word = [&](std::uint16_t seg, unsigned off) {
    return std::uint16_t(rd8(seg, std::uint16_t(off)) | rd8(seg, std::uint16_t(off + 1)) << 8);
  };
  std::uint16_t envSrc = word(es, bx);
  if (envSrc == 0) envSrc = rd16(lin(psp_, 0x2C));
  std::string env;
  for (std::uint32_t i = 0; i < 0x7FFF; ++i) {  // a variable block of at most 32 KB, as in DOS
    std::uint8_t c = rd8(envSrc, std::uint16_t(i));
    env += char(c);
    if (c == 0 && (env.size() == 1 || env[env.size() - 2] == '\0')) break;
  }
  if (env.size() < 2 || env.back() != '\0' || env[env.size() - 2] != '\0') env.assign(2, '\0');
  if (env.size() == 2) env.resize(1);  // no variables: a single zero
  std::string dosPath = "C:";
  for (const std::string& p : t.parts) {
    dosPath += '\\';
    for (char c : p) dosPath += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  env += '\x01';
  env += '\0';
  env += dosPath;
  env += '\0';

  std::uint16_t envSeg = 0, seg = 0, largest = 0;
  if (mcbAlloc(std::uint16_t((env.size() + 15) / 16), psp_, envSeg, largest)) return fail(r, doserr::NoMemory);
  std::memcpy(mem_.get() + lin(envSeg, 0), env.data(), env.size());
  touched(lin(envSeg, 0), std::uint32_t(env.size()));
  // The program's block: the largest free one, cut to what the header
  // asks for, as DOS takes it.
  mcbAlloc(0xFFFF, psp_, seg, largest);
  std::uint32_t need = 0x10 + imageParas + (mz ? minAlloc : 0x10);
  std::uint32_t want = mz && !(minAlloc == 0 && maxAlloc == 0) ? 0x10 + imageParas + std::max(minAlloc, maxAlloc)
                                                              : 0xFFFF;
  if (need > largest) {
    mcbFree(envSeg);
    r.bx(largest);
    return fail(r, doserr::NoMemory);
  }
  std::uint16_t size = std::uint16_t(std::min<std::uint32_t>(want, largest));
  mcbAlloc(size, psp_, seg, largest);
  std::uint16_t child = seg;
  for (std::uint16_t m : {std::uint16_t(envSeg - 1), std::uint16_t(child - 1)}) wr16(lin(m, 1), child);
  std::string stem = t.parts.empty() ? "" : t.parts.back().substr(0, t.parts.back().find('.'));
  for (unsigned i = 0; i < 8; ++i)
    wr8(lin(child - 1, 8) + i, i < stem.size() ? std::uint8_t(std::toupper(static_cast<unsigned char>(stem[i]))) : 0);

  // The PSP: as the first program's, with the parent's handles, the
  // caller's command tail and FCBs, and the parent's return address as the
  // terminate vector.
  std::uint32_t p = lin(child, 0);
  std::memset(mem_.get() + p, 0, 256);
  touched(p, 256);
  pspFixed(p, child, std::uint16_t(child + size), envSeg);
  wr16(p + 0x0A, r.ip());
  wr16(p + 0x0C, std::uint16_t(r.cs));
  for (unsigned v = 0x23, at = 0x0E; v <= 0x24; ++v, at += 4) {
    wr16(p + at, rd16(v * 4));
    wr16(p + at + 2, rd16(v * 4 + 2));
  }
  wr16(p + 0x16, psp_);
  for (int i = 0; i < kHandles; ++i) wr8(p + 0x18 + std::uint32_t(i), handleOpen(i) ? std::uint8_t(i) : 0xFF);
  for (unsigned f = 0; f < 2; ++f) {
    std::uint16_t off = word(es, bx + 6u + 4 * f), fseg = word(es, bx + 8u + 4 * f);
    for (unsigned i = 0; i < 16; ++i) wr8(p + 0x5C + 16 * f + i, rd8(fseg, std::uint16_t(off + i)));
  }
  std::uint16_t tailOff = word(es, bx + 2u), tailSeg = word(es, bx + 4u);
  std::uint8_t n = std::min<std::uint8_t>(rd8(tailSeg, tailOff), 126);
  wr8(p + 0x80, n);
  for (unsigned i = 0; i < n; ++i) wr8(p + 0x81 + i, rd8(tailSeg, std::uint16_t(tailOff + 1 + i)));
  wr8(p + 0x81 + n, 0x0D);
  wr16(lin(psp_, 0x2E), r.sp());
  wr16(lin(psp_, 0x30), std::uint16_t(r.ss));

  // The image and its relocations.
  std::uint16_t loadSeg = mz ? std::uint16_t(child + 0x10) : child;
  std::uint32_t at = lin(loadSeg, mz ? 0 : 0x100);
  std::memcpy(mem_.get() + at, file.data() + start, image);
  x87_.scan(mem_.get(), at, std::uint32_t(image));
  touched(at, std::uint32_t(image));
  for (std::uint16_t i = 0; i < nrel; ++i) {
    std::uint32_t rel = std::uint32_t(h(relOff + i * 4u + 2)) * 16 + h(relOff + i * 4u);
    if (rel + 2 > image) continue;  // outside the load module: nothing of it to change
    wr16(at + rel, std::uint16_t(rd16(at + rel) + loadSeg));
  }

  Parent parent;
  parent.regs = r;
  parent.regs.carry(false);
  parent.psp = psp_;
  parent.dtaSeg = dtaSeg_;
  parent.dtaOff = dtaOff_;
  for (int i = 0; i < kHandles; ++i) parent.inherited[std::size_t(i)] = handleOpen(i);
  parents_.push_back(parent);
  psp_ = child;
  dtaSeg_ = child;
  dtaOff_ = 0x80;

  // Entry registers as for the first program.
  r.eax = 0;
  r.ebx = 0;
  r.ecx = 0x00FF;
  r.edx = child;
  r.esi = ip;
  r.edi = sp;
  r.ebp = 0x091C;
  r.eflags = 0x0202;
  r.ds = r.es = child;
  if (mz) {
    r.cs = std::uint16_t(loadSeg + cs);
    r.ss = std::uint16_t(loadSeg + ss);
    r.esp = sp;
  } else {
    // A COM program's stack is the top of its segment, or of its block
    // when that is smaller, with a zero word on it that returns to INT 20h.
    r.cs = r.ss = child;
    std::uint32_t top = std::min<std::uint32_t>(0x10000, std::uint32_t(size) * 16) - 2;
    r.esp = top;
    wr16(lin(child, std::uint16_t(top)), 0);
  }
  r.eip = ip;
}

void Machine::endChild(int code) {
  Parent parent = parents_.back();
  parents_.pop_back();
  std::uint16_t child = psp_;
  // The child's own files close; the parent's stay as they were.
  for (int i = 0; i < kHandles; ++i)
    if (!parent.inherited[std::size_t(i)] && files_[i]) {
      if (files_[i]->kind == OpenFile::File) ::close(files_[i]->fd);
      files_[i].reset();
    }
  // Every block the child owns goes back to the chain.
  for (std::uint32_t m = firstMcb_; m < kMemTop;) {
    std::uint32_t a = m * 16;
    std::uint8_t sig = rd8(a);
    if (sig != 'M' && sig != 'Z') break;
    if (rd16(a + 1) == child) wr16(a + 1, 0);
    if (sig == 'Z') break;
    m += 1u + rd16(a + 3);
  }
  childCode_ = std::uint8_t(code);
  psp_ = parent.psp;
  dtaSeg_ = parent.dtaSeg;
  dtaOff_ = parent.dtaOff;
  resume_ = parent.regs;
}

}  // namespace dosrun
