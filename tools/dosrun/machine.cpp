#include "machine.hpp"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "decode.hpp"

namespace dosrun {
namespace {

// Interrupt vectors point at per-vector stubs "INT n; RETF 2" in the BIOS
// segment: a program that chains to a saved vector reaches the runner's own
// service and returns with its flags, as from a real handler.
constexpr std::uint16_t kStubSeg = 0xF000;
constexpr std::uint16_t stubOff(unsigned n) { return std::uint16_t(n * 8); }
constexpr std::uint16_t kMemTop = 0xA000;    // end of conventional memory
constexpr std::uint16_t kFirstMcb = 0x0100;  // below it: vectors, BIOS data
constexpr std::uint16_t kLoaderOwner = 0x0008;  // DOS's own blocks, until the PSP exists
constexpr std::uint64_t kNever = 0xFFFFFFFFull;  // an address no code reaches
// Zero bytes after the memory, so that a block at its very end can be
// scanned a word at a time.
constexpr std::size_t kMemSlack = 4096;

std::string hex(unsigned v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

void hookInterrupt(uc_engine*, std::uint32_t intno, void* m) {
  static_cast<Machine*>(m)->onInterrupt(intno);
}
void hookCode(uc_engine*, std::uint64_t address, std::uint32_t, void* m) {
  static_cast<Machine*>(m)->onCode(std::uint32_t(address));
}
void hookBlock(uc_engine*, std::uint64_t address, std::uint32_t size, void* m) {
  static_cast<Machine*>(m)->onBlock(address, size);
}
std::uint32_t hookIn(uc_engine*, std::uint32_t port, int size, void* m) {
  return static_cast<Machine*>(m)->onPort(false, port, size, 0);
}
void hookOut(uc_engine*, std::uint32_t port, int size, std::uint32_t value, void* m) {
  static_cast<Machine*>(m)->onPort(true, port, size, value);
}

void* zeroedPages(std::size_t n) { return std::calloc(n, 1); }

// The runner's resident memory, or its peak where /proc is missing.
long residentKb() {
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long size = 0, resident = 0;
    int got = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (got == 2) return long(resident * (unsigned long)sysconf(_SC_PAGESIZE) / 1024);
  }
  rusage u{};
  return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_maxrss : 0;
}

}  // namespace

int exitStatus(const Result& r) {
  switch (r.outcome) {
    case Outcome::Exit: return r.exitCode & 0xFF;
    case Outcome::DivideOverflow: return 0;  // DOS ends the program with code 0
    case Outcome::Unsupported:
    case Outcome::InvalidOpcode:
    case Outcome::CpuException: return 125;
    case Outcome::Budget:
    case Outcome::TimeLimit: return 126;
    case Outcome::KeysUsedUp: return 124;
    case Outcome::Ended:
    case Outcome::RunnerError: return 127;
  }
  return 127;
}

std::string statusWord(const Result& r) {
  switch (r.outcome) {
    case Outcome::Exit: return "exit " + std::to_string(r.exitCode & 0xFF);
    case Outcome::DivideOverflow: return "divide-overflow";
    case Outcome::Unsupported: return "unsupported";
    case Outcome::InvalidOpcode: return "invalid-opcode";
    case Outcome::CpuException: return "cpu-exception";
    case Outcome::Budget: return "budget";
    case Outcome::TimeLimit: return "time-limit";
    case Outcome::KeysUsedUp: return "keys-used-up";
    case Outcome::Ended: return "ended";
    case Outcome::RunnerError: return "runner-error";
  }
  return "runner-error";
}

Result runProgram(const Options& opt) {
  Machine m(opt);
  return m.run();
}

Machine::Machine(const Options& opt)
    : opt_(opt),
      mem_(static_cast<std::uint8_t*>(std::aligned_alloc(4096, kMemSize + kMemSlack)), std::free),
      blockCounts_(static_cast<std::uint32_t*>(zeroedPages(kMemSize * sizeof(std::uint32_t))), std::free),
      checked_(static_cast<std::uint32_t*>(zeroedPages(kMemSize * sizeof(std::uint32_t))), std::free),
      out_(1, 1 << 16),
      err_(2, 0),
      in_(opt.inputFd) {
  fillByte_ = opt.zeroFill ? 0x00 : 0xCC;
  if (opt.outputSink) {
    out_.redirect([this](const char* p, std::size_t n) { opt_.outputSink(false, p, n); });
    err_.redirect([this](const char* p, std::size_t n) { opt_.outputSink(true, p, n); });
  }
}

Machine::~Machine() {
  for (auto& f : files_)
    if (f && f->kind == OpenFile::File) ::close(f->fd);
  codePages_.detach();
  if (uc_) uc_close(uc_);
}

void Machine::fault(Outcome kind, const std::string& what) {
  if (finished_) return;
  finished_ = true;
  result_.outcome = kind;
  std::string line = "dosrun: " + what + "\n";
  out_.flush();
  err_.write(line.data(), line.size());
  err_.flush();
  if (uc_) uc_emu_stop(uc_);
}

void Machine::terminate(int code) {
  if (!parents_.empty()) return endChild(code);
  finished_ = true;
  result_.outcome = Outcome::Exit;
  result_.exitCode = code & 0xFF;
  uc_emu_stop(uc_);
}

std::string Machine::where(const Regs& r) const {
  // Inside a service, name the INT instruction rather than the one after it.
  return "at " + hex(r.cs, 4) + ":" + hex(serviceIp_ ? *serviceIp_ : r.ip(), 4);
}

Regs Machine::readRegs() {
  Regs r{};
  int ids[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
               UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_EIP, UC_X86_REG_EFLAGS,
               UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS};
  std::uint32_t* vals[] = {&r.eax, &r.ebx, &r.ecx, &r.edx, &r.esi, &r.edi, &r.ebp,
                           &r.esp, &r.eip, &r.eflags, &r.cs, &r.ds, &r.es, &r.ss};
  for (std::size_t i = 0; i < std::size(ids); ++i) *vals[i] = 0;
  uc_reg_read_batch(uc_, ids, reinterpret_cast<void**>(vals), int(std::size(ids)));
  r.eip &= 0xFFFF;
  return r;
}

void Machine::writeRegs(const Regs& r) {
  Regs old = readRegs();
  int ids[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
               UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_EFLAGS,
               UC_X86_REG_DS, UC_X86_REG_ES};
  const std::uint32_t vals[] = {r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi,
                                r.ebp, r.esp, r.eflags, r.ds, r.es};
  void* ptrs[std::size(ids)];
  for (std::size_t i = 0; i < std::size(ids); ++i) ptrs[i] = const_cast<std::uint32_t*>(&vals[i]);
  uc_reg_write_batch(uc_, ids, ptrs, int(std::size(ids)));
  // Writing the program counter makes Unicorn leave the current block; only
  // do it when a service actually transfers control.
  if (r.cs != old.cs || r.eip != old.eip) {
    std::uint32_t cs = r.cs, eip = r.eip;
    uc_reg_write(uc_, UC_X86_REG_CS, &cs);
    uc_reg_write(uc_, UC_X86_REG_EIP, &eip);
  }
  if (r.ss != old.ss) {
    std::uint32_t ss = r.ss;
    uc_reg_write(uc_, UC_X86_REG_SS, &ss);
  }
}

std::optional<std::string> Machine::asciiz(std::uint16_t seg, std::uint16_t off) const {
  std::string s;
  for (unsigned i = 0; i < 256; ++i) {
    std::uint8_t c = rd8(lin(seg, std::uint16_t(off + i)));
    if (c == 0) return s;
    s += char(c);
  }
  return std::nullopt;
}

void Machine::fill(std::uint32_t a, std::uint32_t n) {
  if (a > kMemSize || n > kMemSize - a) return;
  std::memset(mem_.get() + a, fillByte_, n);
  touched(a, n);
}

std::array<Machine::Piece, 2> Machine::pieces(std::uint16_t seg, std::uint16_t off, std::uint32_t n, bool store) {
  std::uint32_t first = std::min<std::uint32_t>(n, 0x10000u - off);
  std::uint32_t rest = std::min<std::uint32_t>(n - first, off);  // never the same byte twice
  std::array<Piece, 2> p = {Piece{mem_.get() + lin(seg, off), first}, Piece{mem_.get() + lin(seg, 0), rest}};
  if (store) {
    touched(lin(seg, off), first);
    touched(lin(seg, 0), rest);
  }
  return p;
}

void Machine::touched(std::uint32_t a, std::uint32_t n) {
  if (n == 0) return;
  std::uint32_t end = a + n;
  // Services store in runs (a line, a screen row, a file block): grow the
  // last range while the stores stay next to it.
  if (!touched_.empty() && a <= touched_.back().second && end >= touched_.back().first) {
    touched_.back().first = std::min(touched_.back().first, a);
    touched_.back().second = std::max(touched_.back().second, end);
    return;
  }
  touched_.emplace_back(a, end);
}

void Machine::dropTranslations() {
  // The CPU notices its own stores into translated code, but not the ones
  // a service makes straight into memory (an overlay read over code that
  // already ran): drop what was translated from those bytes.
  for (auto [from, to] : touched_) {
    if (uc_) uc_ctl_remove_cache(uc_, from, to);
    codePages_.wrote(from, to);
    std::memset(blockCounts_.get() + from, 0, (to - from) * sizeof(std::uint32_t));
  }
  touched_.clear();
}

// ---------------------------------------------------------------- loading

void Machine::setupLowMemory() {
  std::uint8_t* m = mem_.get();
  std::memset(m, 0, 0x600);
  for (unsigned n = 0; n < 256; ++n) {
    wr16(n * 4, stubOff(n));
    wr16(n * 4 + 2, kStubSeg);
    std::uint32_t s = lin(kStubSeg, stubOff(n));
    const std::uint8_t stub[] = {0xCD, std::uint8_t(n), 0xCA, 0x02, 0x00};
    std::memcpy(m + s, stub, sizeof stub);
  }
  // BIOS data area: 80x25 colour text, cursor at the top left.
  wr16(0x410, 0x0022);  // equipment: coprocessor, 80x25 colour
  wr16(0x413, 640);     // KiB of conventional memory
  wr8(0x449, 3);
  wr16(0x44A, 80);
  wr16(0x44C, 4096);
  wr16(0x463, 0x3D4);
  wr8(0x484, 24);
  // Machine model byte and BIOS date, which some start-up code looks at.
  std::memcpy(m + 0xFFFF5, "01/01/92", 8);
  wr8(0xFFFFE, 0xFC);
  vga_.reset();
  screen_.reset();
  syncTicks();
}

std::uint16_t Machine::buildEnvironment() {
  // The program's own path follows the variables, as DOS 3 and later put it.
  std::string progName = Sandbox::dosName(std::filesystem::path(opt_.program).filename().string());
  if (progName.empty()) progName = "PROGRAM.EXE";
  std::string dosPath = "C:\\" + progName;
  std::error_code ec;
  std::filesystem::path host = std::filesystem::weakly_canonical(opt_.program, ec);
  if (!ec) {
    std::filesystem::path rel = host.lexically_relative(sandbox_->root());
    if (!rel.empty() && *rel.begin() != "..") {
      std::string p;
      for (const auto& part : rel) {
        std::string n = Sandbox::dosName(part.string());
        if (n.empty()) { p.clear(); break; }
        p += (p.empty() ? "" : "\\") + n;
      }
      if (!p.empty()) dosPath = "C:\\" + p;
    }
  }
  std::string env;
  env += "COMSPEC=C:\\COMMAND.COM";
  env += '\0';
  env += "PATH=C:\\";
  env += '\0';
  env += '\0';
  env += '\x01';
  env += '\0';
  env += dosPath;
  env += '\0';
  std::uint16_t paras = std::uint16_t((env.size() + 15) / 16);
  std::uint16_t seg = 0, largest = 0;
  mcbAlloc(paras, kLoaderOwner, seg, largest);
  std::memset(mem_.get() + lin(seg, 0), 0, paras * 16u);
  std::memcpy(mem_.get() + lin(seg, 0), env.data(), env.size());
  return seg;
}

namespace {
// The two FCBs of a PSP from the first two arguments: drive, blank-padded
// 8.3 name.
void parseFcb(std::uint8_t* fcb, const std::string& arg) {
  std::memset(fcb, 0, 16);
  std::memset(fcb + 1, ' ', 11);
  std::size_t i = 0;
  if (arg.size() >= 2 && arg[1] == ':') {
    char d = char(arg[0] & ~0x20);
    if (d >= 'A' && d <= 'Z') fcb[0] = std::uint8_t(d - 'A' + 1);
    i = 2;
  }
  for (int k = 0; i < arg.size() && arg[i] != '.' && arg[i] != '\\' && arg[i] != '/'; ++i)
    if (k < 8) fcb[1 + k++] = std::uint8_t(std::toupper(static_cast<unsigned char>(arg[i])));
  if (i < arg.size() && arg[i] == '.')
    for (int k = 0; ++i < arg.size() && arg[i] != '\\' && arg[i] != '/';)
      if (k < 3) fcb[9 + k++] = std::uint8_t(std::toupper(static_cast<unsigned char>(arg[i])));
}
}  // namespace

void Machine::pspFixed(std::uint32_t p, std::uint16_t self, std::uint16_t memTop, std::uint16_t envSeg) {
  wr8(p + 0x00, 0xCD);  // int 20h
  wr8(p + 0x01, 0x20);
  wr16(p + 0x02, memTop);
  wr16(p + 0x2C, envSeg);
  wr16(p + 0x32, kHandles);  // the handle table, at PSP:18h
  wr16(p + 0x34, 0x18);
  wr16(p + 0x36, self);
  wr8(p + 0x50, 0xCD);  // int 21h; retf
  wr8(p + 0x51, 0x21);
  wr8(p + 0x52, 0xCB);
}

void Machine::buildPsp(std::uint16_t envSeg, std::uint16_t memTop) {
  std::uint32_t p = lin(psp_, 0);
  std::memset(mem_.get() + p, 0, 256);
  pspFixed(p, psp_, memTop, envSeg);
  for (unsigned v = 0x22, at = 0x0A; v <= 0x24; ++v, at += 4) {
    wr16(p + at, rd16(v * 4));
    wr16(p + at + 2, rd16(v * 4 + 2));
  }
  wr16(p + 0x16, psp_);  // its own parent, like a shell
  const std::uint8_t jft[5] = {1, 1, 1, 0, 2};
  std::memset(mem_.get() + p + 0x18, 0xFF, kHandles);
  std::memcpy(mem_.get() + p + 0x18, jft, 5);
  parseFcb(mem_.get() + p + 0x5C, opt_.args.size() > 0 ? opt_.args[0] : "");
  parseFcb(mem_.get() + p + 0x6C, opt_.args.size() > 1 ? opt_.args[1] : "");
  std::string tail;
  for (const std::string& a : opt_.args) tail += " " + a;
  wr8(p + 0x80, std::uint8_t(tail.size()));
  std::memcpy(mem_.get() + p + 0x81, tail.data(), tail.size());
  wr8(p + 0x81 + std::uint32_t(tail.size()), 0x0D);
  dtaSeg_ = psp_;
  dtaOff_ = 0x80;
}

bool Machine::load() {
  auto fail = [&](const std::string& why) {
    fault(Outcome::RunnerError, "cannot load " + opt_.program + ": " + why);
    return false;
  };
  // Only a regular file, and only the part its header describes: a FIFO
  // or a device would block or never end.  O_NONBLOCK keeps the open of a
  // FIFO from waiting for a writer.
  int fd = ::open(opt_.program.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("cannot open the file");
  struct stat st{};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::vector<std::uint8_t> file;
  auto readTo = [&](std::size_t n) {
    std::size_t have = file.size();
    file.resize(n);
    while (have < n) {
      ssize_t k = ::pread(fd, file.data() + have, n - have, off_t(have));
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) break;
      have += std::size_t(k);
    }
    file.resize(have);
    return have == n;
  };
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!regular) return fail("not a regular file");
  auto h = [&](std::size_t off) { return std::uint16_t(file[off] | (file[off + 1] << 8)); };
  if (!readTo(28) || !((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M')))
    return fail("not an MZ executable");
  std::uint16_t lastPage = h(2), pages = h(4), nrel = h(6), hdrParas = h(8), minAlloc = h(10),
                maxAlloc = h(12), ss = h(14), sp = h(16), ip = h(20), cs = h(22), relOff = h(24);
  if (lastPage > 511 || pages == 0) return fail("bad page counts in the MZ header");
  std::size_t total = std::size_t(pages) * 512 - (lastPage ? 512 - lastPage : 0);
  std::size_t hdr = std::size_t(hdrParas) * 16;
  std::size_t fileSize = std::size_t(st.st_size);
  if (hdr < 28 || hdr > total || total > fileSize) return fail("MZ header sizes disagree with the file");
  std::size_t relEnd = std::size_t(relOff) + std::size_t(nrel) * 4;
  if (relEnd > fileSize) return fail("relocation table outside the file");
  std::size_t image = total - hdr;
  if (image > (kMemTop - kFirstMcb) * 16u) return fail("program too big to fit in memory");
  if (!readTo(std::max(total, relEnd))) return fail("cannot read the file");
  std::uint32_t imageParas = std::uint32_t((image + 15) / 16);
  std::string tail;
  for (const std::string& a : opt_.args) tail += " " + a;
  if (tail.size() > 126) return fail("command tail longer than 126 characters");

  // The arena: one free block from the first MCB to the end of conventional
  // memory; the environment takes its start, the program the rest it needs.
  firstMcb_ = kFirstMcb;
  std::uint32_t a = lin(firstMcb_, 0);
  wr8(a, 'Z');
  wr16(a + 1, 0);
  wr16(a + 3, std::uint16_t(kMemTop - firstMcb_ - 1));
  std::memset(mem_.get() + a + 5, 0, 11);
  fill(lin(firstMcb_ + 1, 0), (kMemTop - firstMcb_ - 1) * 16u);
  std::uint16_t envSeg = buildEnvironment();
  std::uint16_t seg = 0, largest = 0;
  // Unicorn's CPU sends stores through its check for self-modifying code,
  // and a store to a 4 KiB page that holds translated code costs the most.
  // DOS may load a program at any segment, so pick one that starts the data
  // segment on a page boundary, keeping the globals out of the code's
  // pages; a small block owned by DOS fills the gap.  The data segment is
  // the highest segment that a relocation names inside the load module
  // (TARN's one code and one data segment: the data follows the code).
  std::uint32_t dataPara = 0;
  for (std::uint16_t i = 0; i < nrel; ++i) {
    std::uint32_t at = std::uint32_t(h(relOff + i * 4u + 2)) * 16 + h(relOff + i * 4u);
    if (at + 2 > image) continue;
    std::uint16_t v = std::uint16_t(file[hdr + at] | (file[hdr + at + 1] << 8));
    if (v <= imageParas) dataPara = std::max<std::uint32_t>(dataPara, v);
  }
  std::uint32_t gapParas = (0x100 - (envSeg + rd16(lin(envSeg - 1, 3)) + 1u + 0x10 + dataPara) % 0x100) % 0x100;
  if (gapParas > 0) mcbAlloc(std::uint16_t(gapParas - 1), kLoaderOwner, seg, largest);
  mcbAlloc(0xFFFF, kLoaderOwner, seg, largest);
  std::uint32_t need = 0x10 + imageParas + minAlloc;
  // Both zero asks DOS to load high with all memory; a low load with all of
  // it behaves the same to the program.
  std::uint32_t want = (minAlloc == 0 && maxAlloc == 0) ? 0xFFFF : 0x10 + imageParas + std::max(minAlloc, maxAlloc);
  if (need > largest) return fail("program too big to fit in memory");
  std::uint16_t size = std::uint16_t(std::min<std::uint32_t>(want, largest));
  mcbAlloc(size, kLoaderOwner, seg, largest);
  psp_ = seg;
  for (std::uint16_t m : {std::uint16_t(envSeg - 1), std::uint16_t(psp_ - 1)}) wr16(lin(m, 1), psp_);
  // The program's name in its MCB, as DOS 4 and later keep it.
  std::string stem = std::filesystem::path(opt_.program).stem().string();
  for (std::size_t i = 0; i < 8; ++i)
    wr8(lin(psp_ - 1, 8) + std::uint32_t(i),
        i < stem.size() ? std::uint8_t(std::toupper(static_cast<unsigned char>(stem[i]))) : 0);
  buildPsp(envSeg, std::uint16_t(psp_ + size));

  std::uint16_t loadSeg = std::uint16_t(psp_ + 0x10);
  std::memcpy(mem_.get() + lin(loadSeg, 0), file.data() + hdr, image);
  x87_.scan(mem_.get(), lin(loadSeg, 0), std::uint32_t(image));
  for (std::uint16_t i = 0; i < nrel; ++i) {
    std::uint16_t off = h(relOff + i * 4u), rseg = h(relOff + i * 4u + 2);
    std::uint32_t at = std::uint32_t(rseg) * 16 + off;
    if (at + 2 > image) return fail("relocation " + std::to_string(i) + " outside the load module");
    std::uint32_t la = lin(loadSeg, 0) + at;
    wr16(la, std::uint16_t(rd16(la) + loadSeg));
  }
  startCs_ = std::uint16_t(loadSeg + cs);
  startIp_ = ip;
  startSs_ = std::uint16_t(loadSeg + ss);
  startSp_ = sp;
  return true;
}

// ---------------------------------------------------------------- running

bool Machine::startCpu() {
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc_) != UC_ERR_OK) {
    uc_ = nullptr;
    fault(Outcome::RunnerError, "cannot start the CPU emulator");
    return false;
  }
  uc_mem_map_ptr(uc_, 0, kMemSize, UC_PROT_ALL, mem_.get());
  codePages_.attach(uc_);
  uc_hook h;
  uc_hook_add(uc_, &h, UC_HOOK_INTR, reinterpret_cast<void*>(hookInterrupt), this, 1, 0);
  uc_hook_add(uc_, &h, UC_HOOK_BLOCK, reinterpret_cast<void*>(hookBlock), this, 1, 0);
  if (!opt_.monitors.empty())
    uc_hook_add(uc_, &h, UC_HOOK_CODE, reinterpret_cast<void*>(hookCode), this, startCs_ * 16u,
                startCs_ * 16u + 0xFFFFu);
  uc_hook_add(uc_, &h, UC_HOOK_INSN, reinterpret_cast<void*>(hookIn), this, 1, 0, UC_X86_INS_IN);
  uc_hook_add(uc_, &h, UC_HOOK_INSN, reinterpret_cast<void*>(hookOut), this, 1, 0, UC_X86_INS_OUT);
  x87_.attach(uc_);
  return true;
}

bool Machine::restartCpu() {
  // The whole processor state a real-mode program can set, in an order
  // that lets each write take: control and table registers before the
  // segments, whose hidden parts follow from them.
  static const int ids[] = {
      UC_X86_REG_CR0, UC_X86_REG_CR2, UC_X86_REG_CR3, UC_X86_REG_CR4, UC_X86_REG_GDTR, UC_X86_REG_IDTR,
      UC_X86_REG_CS, UC_X86_REG_SS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_FS, UC_X86_REG_GS,
      UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI, UC_X86_REG_EDI,
      UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_EIP, UC_X86_REG_EFLAGS,
      UC_X86_REG_FP0, UC_X86_REG_FP1, UC_X86_REG_FP2, UC_X86_REG_FP3, UC_X86_REG_FP4, UC_X86_REG_FP5,
      UC_X86_REG_FP6, UC_X86_REG_FP7, UC_X86_REG_FPCW, UC_X86_REG_FPSW, UC_X86_REG_FPTAG,
      UC_X86_REG_XMM0, UC_X86_REG_XMM1, UC_X86_REG_XMM2, UC_X86_REG_XMM3, UC_X86_REG_XMM4,
      UC_X86_REG_XMM5, UC_X86_REG_XMM6, UC_X86_REG_XMM7, UC_X86_REG_MXCSR};
  struct Value {
    alignas(16) std::uint8_t bytes[32];
  };
  Value vals[std::size(ids)] = {};
  for (std::size_t i = 0; i < std::size(ids); ++i) uc_reg_read(uc_, ids[i], vals[i].bytes);
  codePages_.detach();
  uc_close(uc_);
  uc_ = nullptr;
  if (!startCpu()) return false;
  for (std::size_t i = 0; i < std::size(ids); ++i) uc_reg_write(uc_, ids[i], vals[i].bytes);
  return true;
}

namespace {
sigjmp_buf* emulatorAborted = nullptr;
void onAbort(int) {
  if (emulatorAborted) siglongjmp(*emulatorAborted, 1);
}
}  // namespace

int Machine::emulate() {
  // Some invalid encodings (FF /3 and FF /5 with a register operand) make
  // Unicorn's translator abort the process.  A translation that aborts
  // comes back here; the run then ends with the block's address.
  sigjmp_buf jump;
  struct sigaction catcher{}, old{};
  catcher.sa_handler = onAbort;
  sigemptyset(&catcher.sa_mask);
  sigaction(SIGABRT, &catcher, &old);
  volatile uc_err e = UC_ERR_OK;
  if (sigsetjmp(jump, 1) == 0) {
    emulatorAborted = &jump;
    std::uint32_t pc = lin(std::uint16_t(startCs_), std::uint16_t(startIp_));
    for (;;) {
      e = uc_emu_start(uc_, pc, kNever, 0, 0);
      if (finished_ || !flushWanted_ || e != UC_ERR_OK) break;
      // Stopped before a block to empty the translation cache.  Unicorn's
      // own flush writes over all of its gigabyte, so start a fresh CPU on
      // the same memory and state instead.
      flushWanted_ = false;
      if (!restartCpu()) break;
      Regs now = readRegs();
      pc = lin(std::uint16_t(now.cs), now.ip());
    }
  } else {
    Regs now = readRegs();
    abortedCs_ = now.cs;
    abortedAt_ = lin(std::uint16_t(now.cs), now.ip());
    uc_ = nullptr;
  }
  emulatorAborted = nullptr;
  sigaction(SIGABRT, &old, nullptr);
  return e;
}

Result Machine::run() {
  std::error_code ec;
  if (!std::filesystem::is_directory(opt_.root, ec)) {
    fault(Outcome::RunnerError, "root " + opt_.root.string() + " is not a directory");
    return result_;
  }
  sandbox_.emplace(opt_.root, opt_.maxDiskMb << 20);
  if (!mem_ || !blockCounts_ || !checked_) {
    fault(Outcome::RunnerError, "out of host memory");
    return result_;
  }
  std::memset(mem_.get(), 0, kMemSize + kMemSlack);
  setupLowMemory();
  files_[0] = OpenFile{OpenFile::Stdin, 0, true, true, false};
  files_[1] = OpenFile{OpenFile::Stdout, 1, true, true, false};
  files_[2] = OpenFile{OpenFile::Stderr, 2, true, true, false};
  files_[3] = OpenFile{OpenFile::Nul, -1, true, true, false};  // AUX
  files_[4] = OpenFile{OpenFile::Nul, -1, true, true, false};  // PRN
  if (!opt_.screenshot.empty()) {
    if (std::string why = OutputFile::refuse(opt_.screenshot, opt_.program); !why.empty()) {
      fault(Outcome::RunnerError, "cannot write the screenshot " + opt_.screenshot + ": " + why);
      return result_;
    }
  }
  if (!load() || !openSoundLog()) return result_;
  keyFrom_ = now();
  touched_.clear();  // nothing is translated yet
  // A limit beyond the clock's range is no limit for the wait.
  if (opt_.maxSeconds && std::chrono::seconds(opt_.maxSeconds) < std::chrono::steady_clock::time_point::max() - started_)
    in_.deadline(started_ + std::chrono::seconds(opt_.maxSeconds));

  if (!startCpu()) return result_;

  // Entry registers as DOS 5 leaves them for an EXE.
  Regs r{};
  r.eax = 0;
  r.ebx = 0;
  r.ecx = 0x00FF;
  r.edx = psp_;
  r.esi = startIp_;
  r.edi = startSp_;
  r.ebp = 0x091C;
  r.esp = startSp_;
  r.eflags = 0x0202;
  r.ds = r.es = psp_;
  int ids[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
               UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP,
               UC_X86_REG_EFLAGS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS,
               UC_X86_REG_CS, UC_X86_REG_EIP};
  std::uint32_t vals[] = {r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi, r.ebp, r.esp,
                          r.eflags, r.ds, r.es, startSs_, startCs_, startIp_};
  void* ptrs[std::size(ids)];
  for (std::size_t i = 0; i < std::size(ids); ++i) ptrs[i] = &vals[i];
  uc_reg_write_batch(uc_, ids, ptrs, int(std::size(ids)));

  baseRssKb_ = residentKb();
  for (Monitor* m : opt_.monitors) m->started(*this, std::uint16_t(startCs_));
  uc_err e = uc_err(emulate());
  if (!finished_ && !uc_) {
    // Unicorn aborted while translating the block at CS:IP; the instance
    // is left as it was, unused.
    std::string bytes;
    for (std::uint32_t i = 0; i < 4 && abortedAt_ + i < kMemSize; ++i) bytes += " " + hex(rd8(abortedAt_ + i), 2);
    fault(Outcome::Unsupported, "unsupported instruction in the block at " + hex(abortedCs_, 4) + ":" +
                                    hex(std::uint16_t(abortedAt_ - abortedCs_ * 16u), 4) + " (" + bytes.substr(1) +
                                    " ...): the CPU emulator cannot translate it");
  } else if (!finished_) {
    Regs now = readRegs();
    std::uint32_t at = lin(std::uint16_t(now.cs), now.ip());
    if (e == UC_ERR_INSN_INVALID) {
      std::string bytes;
      for (std::uint32_t i = 0; i < 4 && at + i < kMemSize; ++i) bytes += " " + hex(rd8(at + i), 2);
      fault(Outcome::InvalidOpcode, "invalid opcode" + bytes + " " + where(now));
    } else if (e != UC_ERR_OK) {
      fault(Outcome::CpuException, std::string("CPU stopped: ") + uc_strerror(e) + " " + where(now));
    } else if (at > 0 && rd8(at - 1) == 0xF4) {
      now.ip(std::uint16_t(now.ip() - 1));
      fault(Outcome::Unsupported, "HLT with no interrupt to wake the processor " + where(now));
    } else {
      fault(Outcome::RunnerError, "the CPU emulator stopped unexpectedly " + where(now));
    }
  }
  result_.instructions = executed_;
  out_.flush();
  if (opt_.screen) {
    std::string text = screen_.text(opt_.screenUtf8);
    out_.write(text.data(), text.size());
  }
  out_.flush();
  if (!opt_.screenshot.empty()) {
    std::string why = vga_.screenshot(opt_.screenshot);
    if (!why.empty()) {
      std::string line = "dosrun: cannot write the screenshot " + opt_.screenshot + ": " + why + "\n";
      err_.write(line.data(), line.size());
      result_.outcome = Outcome::RunnerError;
    }
  }
  closeSoundLog();
  if (opt_.count) {
    std::string line = "instructions: " + std::to_string(executed_) + "\n";
    err_.write(line.data(), line.size());
  }
  err_.flush();
  for (Monitor* m : opt_.monitors) m->finished(*this, exitStatus(result_));
  return result_;
}

void Machine::onCode(std::uint32_t address) {
  if (finished_) return;
  std::uint16_t ip = std::uint16_t(address - startCs_ * 16u);
  for (Monitor* m : opt_.monitors) m->instruction(*this, ip);
}

void Machine::store(std::uint32_t a, const void* bytes, std::uint32_t n) {
  if (a > kMemSize || n > kMemSize - a) return;
  std::memcpy(mem_.get() + a, bytes, n);
  touched(a, n);
  dropTranslations();
}

std::uint16_t Machine::stackPointer() {
  std::uint32_t sp = 0;
  uc_reg_read(uc_, UC_X86_REG_ESP, &sp);
  return std::uint16_t(sp);
}

void Machine::end(const std::string& why) { fault(Outcome::Ended, why); }

void Machine::onBlock(std::uint64_t address, std::uint32_t size) {
  std::uint32_t a = std::uint32_t(address);
  // The hook runs before the block's first instruction: a refused one
  // never executes.  Checked again whenever the bytes may have changed.
  std::uint32_t inside = a < kMemSize ? std::min<std::uint32_t>(size, kMemSize - a) : 0;
  // What the runner knows of a block (its count, that it is safe) holds
  // while no store has changed code in its pages since.
  std::uint32_t slot = a < kMemSize ? blockCounts_[a] : 0;
  std::uint32_t stamp = inside ? codePages_.stamp(a, size) : 0;
  bool known = (slot >> 16) == size && size != 0 && (!inside || checked_[a] == stamp);
  if (inside && !known) {
    long bad = mayBeUnsafe(mem_.get() + a, inside) ? unsafeInstruction(mem_.get() + a, inside) : -1;
    if (bad < 0) {
      checked_[a] = stamp;
    } else {
      Regs r = readRegs();
      std::uint32_t at = a + std::uint32_t(bad);
      std::string bytes;
      for (std::uint32_t i = 0; i < 3 && at + i < kMemSize; ++i) bytes += " " + hex(rd8(at + i), 2);
      fault(Outcome::Unsupported, "unsupported instruction" + bytes + " (a debug register move) at " +
                                      hex(r.cs, 4) + ":" + hex(std::uint16_t(at - (r.cs << 4)), 4));
      return;
    }
  }
  unsigned n = known ? slot & 0xFFFF : countBlock(a, size);
  executed_ += n;
  if (executed_ >= nextCheck_) checkpoint(a, n);
}

unsigned Machine::countBlock(std::uint32_t a, std::uint32_t size) {
  if (a >= kMemSize) return 0;
  // The first run of a block here, or the first since its code changed:
  // its pages hold a translation, and its count is kept from now on.
  codePages_.note(a, size);
  unsigned n = instructionsInBlock(mem_.get() + a, std::min<std::uint32_t>(size, kMemSize - a));
  if (size < 0x10000) blockCounts_[a] = (size << 16) | (n & 0xFFFF);
  return n;
}

void Machine::watchClock(const Regs& r, std::uint16_t ip) {
  if (!opt_.maxSeconds) return;
  auto ran = std::chrono::steady_clock::now() - started_ - in_.waited();
  if (ran <= std::chrono::seconds(opt_.maxSeconds)) return;
  fault(Outcome::TimeLimit, "time limit of " + std::to_string(opt_.maxSeconds) + " s exceeded at " +
                                hex(r.cs, 4) + ":" + hex(ip, 4) + " (raise it with --max-seconds)");
}

void Machine::checkpoint(std::uint32_t a, unsigned blockInstructions) {
  if (executed_ >= nextTick_) syncTicks();
  // Unicorn keeps every block it translates until its cache of 1 GB fills
  // (and then crashes), and code that rewrites itself needs a new
  // translation at every turn: empty the cache once the runner has grown
  // by kTranslationRoom.  Between two looks it grows by at most about
  // 120 bytes an instruction, 30 MB.
  constexpr std::uint64_t kWatchEvery = 1 << 18;
  constexpr long kTranslationRoomKb = 32 << 10;
  if (executed_ >= nextWatch_) {
    nextWatch_ = executed_ + kWatchEvery;
    Regs r = readRegs();
    watchClock(r, std::uint16_t(a - (r.cs << 4)));
    if (finished_) return;
    if (residentKb() > baseRssKb_ + kTranslationRoomKb) {
      flushWanted_ = true;
      executed_ -= blockInstructions;  // the block runs again after the flush
      nextCheck_ = executed_ + 1;
      uc_emu_stop(uc_);
      return;
    }
  }
  std::uint64_t budget = opt_.maxInstructions ? opt_.maxInstructions : ~std::uint64_t(0);
  if (executed_ > budget) {
    Regs r = readRegs();
    std::uint16_t ip = std::uint16_t(a - (r.cs << 4));
    fault(Outcome::Budget, "instruction budget of " + std::to_string(opt_.maxInstructions) +
                               " exceeded at " + hex(r.cs, 4) + ":" + hex(ip, 4) +
                               " (raise it with --max-instructions)");
    nextCheck_ = ~std::uint64_t(0);
    return;
  }
  nextCheck_ = std::min({nextTick_, nextWatch_, budget == ~std::uint64_t(0) ? budget : budget + 1});
}

std::uint32_t Machine::onPort(bool out, std::uint32_t port, int size, std::uint32_t value) {
  // A word or doubleword goes to consecutive ports, low byte first.
  std::uint32_t read = 0;
  bool served = true;
  for (int k = 0; k < size && served; ++k) {
    std::uint16_t p = std::uint16_t(port + k);
    std::uint8_t b = std::uint8_t(value >> (8 * k));
    std::uint32_t timed = b;
    if (timerPort(out, p, timed)) b = std::uint8_t(timed);
    else served = out ? vga_.out(p, b) : vga_.in(p, b);
    read |= std::uint32_t(b) << (8 * k);
  }
  if (served) return read;
  Regs r = readRegs();
  fault(Outcome::Unsupported, std::string("unsupported port ") + (out ? "output" : "input") + " to port " +
                                  hex(port, 4) + "h near " + hex(r.cs, 4) + ":" + hex(r.ip(), 4));
  return 0xFFFFFFFFu;
}

namespace {
// Whether the instruction at p (after prefixes) is DIV or IDIV: a divide
// error leaves IP on it, a software INT leaves IP after itself.
bool isDivide(const std::uint8_t* p, std::size_t avail) {
  std::size_t i = prefixLength(p, avail);
  if (i + 1 >= avail) return false;
  unsigned reg = (p[i + 1] >> 3) & 7;
  return (p[i] == 0xF6 || p[i] == 0xF7) && (reg == 6 || reg == 7);
}
}  // namespace

void Machine::onInterrupt(std::uint32_t intno) {
  if (finished_) return;
  Regs r = readRegs();
  std::uint32_t at = lin(std::uint16_t(r.cs), r.ip());
  std::uint8_t n = std::uint8_t(intno);
  bool software;
  if (intno == 0) {
    software = !(at < kMemSize && isDivide(mem_.get() + at, kMemSize - at));
  } else {
    software = at >= 2 && ((rd8(at - 2) == 0xCD && rd8(at - 1) == n) ||
                           (n == 3 && rd8(at - 1) == 0xCC) || (n == 4 && rd8(at - 1) == 0xCE));
  }
  if (!software && intno != 0) {
    fault(Outcome::CpuException, "processor exception " + hex(n, 2) + "h " + where(r));
    return;
  }
  std::uint16_t vecOff = rd16(n * 4u), vecSeg = rd16(n * 4u + 2);
  bool native = r.cs == kStubSeg || (vecSeg == kStubSeg && vecOff == stubOff(n));
  if (!native) {
    // The program installed its own handler: deliver the interrupt to it.
    auto push = [&](std::uint16_t v) {
      r.sp(std::uint16_t(r.sp() - 2));
      wr8(std::uint16_t(r.ss), r.sp(), std::uint8_t(v));
      wr8(std::uint16_t(r.ss), std::uint16_t(r.sp() + 1), std::uint8_t(v >> 8));
    };
    push(std::uint16_t(r.eflags));
    push(std::uint16_t(r.cs));
    push(r.ip());
    r.flag(0x0200, false);  // IF
    r.flag(0x0100, false);  // TF
    r.cs = vecSeg;
    r.eip = vecOff;
    dropTranslations();
    writeRegs(r);
    return;
  }
  syncTicks();
  unsigned length = !software ? 0 : (at >= 2 && rd8(at - 2) == 0xCD && rd8(at - 1) == n) ? 2 : 1;
  // Services can take long with few instructions between them.
  watchClock(r, std::uint16_t(r.ip() - length));
  if (finished_) return;
  serviceIp_ = std::uint16_t(r.ip() - length);
  nativeInterrupt(n, r);
  if (in_.timedOut())
    fault(Outcome::TimeLimit, "time limit of " + std::to_string(opt_.maxSeconds) +
                                  " s exceeded waiting for input " + where(r) + " (raise it with --max-seconds)");
  if (resume_) {
    r = *resume_;
    resume_.reset();
  }
  serviceIp_.reset();
  dropTranslations();
  if (!finished_) writeRegs(r);
}

void Machine::nativeInterrupt(std::uint8_t n, Regs& r) {
  switch (n) {
    case 0x00: divideOverflow(); return;
    case 0x10: video(r); return;
    case 0x11: r.ax(rd16(0x410)); return;
    case 0x12: r.ax(rd16(0x413)); return;
    case 0x15: systemServices(r); return;
    case 0x16: keyboard(r); return;
    case 0x1A: timeOfDay(r); return;
    case 0x20: terminate(0); return;
    case 0x21: dos(r); return;
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported interrupt " + hex(n, 2) + "h (AX=" + hex(r.ax(), 4) + ") " +
                                  where(r));
}

void Machine::divideOverflow() {
  // DOS's own handler prints this on the console and ends the program the
  // way Ctrl-C does, with return code 0.
  static const char msg[] = "Divide overflow\r\n";
  stderrWrite(reinterpret_cast<const std::uint8_t*>(msg), sizeof msg - 1);
  finished_ = true;
  result_.outcome = Outcome::DivideOverflow;
  result_.exitCode = 0;
  uc_emu_stop(uc_);
}

// ---------------------------------------------------------------- memory arena

bool Machine::takeFreeFollowers(std::uint32_t m, std::uint16_t& size, std::uint8_t& sig) {
  while (sig == 'M') {
    std::uint32_t next = m + 1u + size;
    if (next >= kMemTop) return false;  // an 'M' block has a successor inside the arena
    std::uint32_t na = next * 16;
    std::uint8_t nsig = rd8(na);
    if (nsig != 'M' && nsig != 'Z') return false;
    if (rd16(na + 1) != 0) break;
    std::uint32_t merged = size + 1u + rd16(na + 3);
    if (m + 1 + merged > kMemTop) return false;
    size = std::uint16_t(merged);  // below A000h: the arena is smaller than 64K paragraphs
    sig = nsig;
  }
  return true;
}

void Machine::splitFree(std::uint32_t m, std::uint16_t paras, std::uint16_t size, std::uint8_t sig) {
  std::uint32_t na = (m + 1 + paras) * 16;
  wr8(na, sig);
  wr16(na + 1, 0);
  wr16(na + 3, std::uint16_t(size - paras - 1));
  for (std::uint32_t i = 5; i < 16; ++i) wr8(na + i, 0);
}

int Machine::mcbAlloc(std::uint16_t paras, std::uint16_t owner, std::uint16_t& seg, std::uint16_t& largest) {
  largest = 0;
  std::uint32_t m = firstMcb_;
  for (;;) {
    std::uint32_t a = m * 16;
    std::uint8_t sig = rd8(a);
    if (sig != 'M' && sig != 'Z') return doserr::McbDestroyed;
    std::uint16_t size = rd16(a + 3);
    // A block that claims memory beyond the arena is a damaged chain; every
    // size below is then bounded by the arena, and the walk by its end.
    if (m + 1u + size > kMemTop) return doserr::McbDestroyed;
    if (rd16(a + 1) == 0) {
      // Free neighbours merge as the walk meets them, as in DOS.
      std::uint16_t own = size;
      if (!takeFreeFollowers(m, size, sig)) return doserr::McbDestroyed;
      if (size != own) {
        wr8(a, sig);
        wr16(a + 3, size);
      }
      if (size >= paras) {
        if (size > paras) {
          splitFree(m, paras, size, sig);
          wr8(a, 'M');
          wr16(a + 3, paras);
        }
        wr16(a + 1, owner);
        for (std::uint32_t i = 8; i < 16; ++i) wr8(a + i, 0);
        seg = std::uint16_t(m + 1);
        fill((m + 1) * 16, paras * 16u);
        return 0;
      }
      largest = std::max(largest, size);
    }
    if (sig == 'Z') return doserr::NoMemory;
    m += 1u + size;
    if (m >= kMemTop) return doserr::McbDestroyed;
  }
}

int Machine::mcbFree(std::uint16_t seg) {
  if (seg <= firstMcb_ || seg > kMemTop) return doserr::BadBlock;
  std::uint32_t a = (seg - 1u) * 16;
  if (rd8(a) != 'M' && rd8(a) != 'Z') return doserr::BadBlock;
  wr16(a + 1, 0);
  return 0;
}

int Machine::mcbResize(std::uint16_t seg, std::uint16_t paras, std::uint16_t& largest) {
  largest = 0;
  if (seg <= firstMcb_ || seg > kMemTop) return doserr::BadBlock;
  std::uint32_t m = seg - 1u, a = m * 16;
  std::uint8_t sig = rd8(a);
  if (sig != 'M' && sig != 'Z') return doserr::BadBlock;
  std::uint16_t size = rd16(a + 3);
  if (m + 1u + size > kMemTop) return doserr::McbDestroyed;
  std::uint16_t old = size;
  // Take in the free blocks that follow.
  if (!takeFreeFollowers(m, size, sig)) return doserr::McbDestroyed;
  if (paras > size) {
    if (size != old) {  // keep the merged free space as one free block
      splitFree(m, old, size, sig);
      wr8(a, 'M');
    }
    largest = size;
    return doserr::NoMemory;
  }
  if (size > paras) {
    splitFree(m, paras, size, sig);
    sig = 'M';
  }
  wr8(a, sig);
  wr16(a + 3, paras);
  if (paras > old) fill((m + 1 + old) * 16, (paras - old) * 16u);
  return 0;
}

void Machine::syncTicks() {
  // The tick count in the BIOS data area follows the program clock; the
  // byte after it says that midnight passed.
  std::uint64_t t = now();
  std::uint32_t ticks = ProgramClock::ticksOfDay(t);
  wr16(0x46C, std::uint16_t(ticks));
  wr16(0x46E, std::uint16_t(ticks >> 16));
  if (ProgramClock::day(t) != tickDay_) {
    tickDay_ = ProgramClock::day(t);
    wr8(0x470, 1);
  }
  nextTick_ = executed_ + (65536 - t % 65536);
  nextCheck_ = std::min(nextCheck_, nextTick_);
}

}  // namespace dosrun
