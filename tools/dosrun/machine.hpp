// A DOS machine: 1 MiB of real-mode memory on Unicorn's x86 CPU, with the
// DOS and BIOS services that TARN's programs use.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock.hpp"
#include "codepages.hpp"
#include "find.hpp"
#include "guestmem.hpp"
#include "hostio.hpp"
#include "keys.hpp"
#include "monitor.hpp"
#include "outfile.hpp"
#include "pit.hpp"
#include "sandbox.hpp"
#include "vga.hpp"
#include "x87.hpp"
#include "textscreen.hpp"

struct uc_struct;

namespace dosrun {

// Stops a runaway loop of TARN's code within a second (300 to 800 M
// instructions a second), ten times the largest program of the table.
constexpr std::uint64_t kDefaultBudget = 50'000'000;
// Bounds what the budget does not: time spent in DOS services (file
// lookups, large writes).  Waiting for a key at a terminal does not count.
constexpr std::uint64_t kDefaultSeconds = 180;
// What a program may add to the disk under the root: far more than any of
// TARN's tests writes, far less than fills a build machine.
constexpr std::uint64_t kDefaultDiskMb = 256;
// The sound log's size at most: about 800,000 changes of tone.
constexpr std::uint64_t kSoundLogCap = 16u << 20;

struct Options {
  std::string program;                // host path of the MZ executable
  std::vector<std::string> args;      // joined into the command tail
  std::filesystem::path root = ".";   // the DOS drive C:
  bool zeroFill = false;              // uninitialised memory as zeros
  bool screen = false;                // print the text screen at exit
  bool screenUtf8 = false;            // ... as UTF-8 rather than CP437 bytes
  bool console = false;               // the standard handles count as the console
  // The BIOS keyboard's keystrokes (--keys); without them INT 16h reads
  // standard input.
  std::optional<std::vector<Keystroke>> keys;
  std::string soundLog;               // host file for the speaker's tone changes
  bool count = false;                 // print the instruction count at exit
  std::string screenshot;             // PNG of the screen at exit, if set
  std::uint64_t maxInstructions = kDefaultBudget;  // 0: no limit
  std::uint64_t maxSeconds = kDefaultSeconds;      // 0: no limit
  std::uint64_t maxDiskMb = kDefaultDiskMb;        // 0: no limit
  // The debugger's and the profiler's hooks, called for every instruction
  // of the program's code segment.
  std::vector<Monitor*> monitors;
  // Where the program's standard output and error go instead of the
  // runner's (a debugger's output events); err is true for standard error.
  std::function<void(bool err, const char* data, std::size_t n)> outputSink;
  int inputFd = 0;  // the program's standard input
};

enum class Outcome {
  Exit,            // the program ended through 4Ch, 00h or INT 20h
  DivideOverflow,  // DOS's default divide handler ended it
  Unsupported,     // interrupt, function or port I/O the runner lacks
  InvalidOpcode,
  CpuException,    // any other processor exception
  Budget,          // instruction budget exceeded
  TimeLimit,       // --max-seconds exceeded
  KeysUsedUp,      // a read waited for a key after the last of --keys
  Ended,           // a debugger ended the run
  RunnerError,     // could not load or run the program at all
};

struct Result {
  Outcome outcome = Outcome::RunnerError;
  int exitCode = 0;                // the program's return code for Exit
  std::uint64_t instructions = 0;  // executed instructions
};

// Process exit status for a result: the program's code, or one of the
// statuses reserved for the runner.
int exitStatus(const Result& r);
// One word naming the result, for --status-file.
std::string statusWord(const Result& r);

// Runs the program to completion; faults are reported on standard error.
Result runProgram(const Options& opt);

// Register file as the services see it.
struct Regs {
  std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp, eip, eflags;
  std::uint32_t cs, ds, es, ss;

  static std::uint16_t w(std::uint32_t r) { return static_cast<std::uint16_t>(r); }
  static void setw(std::uint32_t& r, std::uint16_t v) { r = (r & 0xFFFF0000u) | v; }
  std::uint16_t ax() const { return w(eax); }
  std::uint16_t bx() const { return w(ebx); }
  std::uint16_t cx() const { return w(ecx); }
  std::uint16_t dx() const { return w(edx); }
  std::uint16_t si() const { return w(esi); }
  std::uint16_t di() const { return w(edi); }
  std::uint16_t sp() const { return w(esp); }
  std::uint16_t ip() const { return w(eip); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(eax); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(eax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(ebx); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(ebx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(ecx); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(ecx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(edx); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(edx >> 8); }
  void ax(std::uint16_t v) { setw(eax, v); }
  void bx(std::uint16_t v) { setw(ebx, v); }
  void cx(std::uint16_t v) { setw(ecx, v); }
  void dx(std::uint16_t v) { setw(edx, v); }
  void sp(std::uint16_t v) { setw(esp, v); }
  void ip(std::uint16_t v) { setw(eip, v); }
  void al(std::uint8_t v) { eax = (eax & ~0xFFu) | v; }
  void ah(std::uint8_t v) { eax = (eax & ~0xFF00u) | (unsigned(v) << 8); }
  void bh(std::uint8_t v) { ebx = (ebx & ~0xFF00u) | (unsigned(v) << 8); }
  void bl(std::uint8_t v) { ebx = (ebx & ~0xFFu) | v; }
  void cl(std::uint8_t v) { ecx = (ecx & ~0xFFu) | v; }
  void ch(std::uint8_t v) { ecx = (ecx & ~0xFF00u) | (unsigned(v) << 8); }
  void dl(std::uint8_t v) { edx = (edx & ~0xFFu) | v; }
  void dh(std::uint8_t v) { edx = (edx & ~0xFF00u) | (unsigned(v) << 8); }
  void flag(std::uint32_t bit, bool on) { eflags = on ? (eflags | bit) : (eflags & ~bit); }
  void carry(bool on) { flag(0x0001, on); }
  void zero(bool on) { flag(0x0040, on); }
};

class Machine : public Target {
 public:
  explicit Machine(const Options& opt);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  Result run();

  // Linear memory, for the services and the hooks.
  static constexpr std::uint32_t kMemSize = 0x110000;  // 1 MiB plus the HMA
  std::uint8_t* mem() { return mem_.get(); }

  // What a monitor sees.
  Regs registers() override { return readRegs(); }
  std::uint16_t stackPointer() override;
  const std::uint8_t* memory() const override { return mem_.get(); }
  void store(std::uint32_t linear, const void* bytes, std::uint32_t n) override;
  void end(const std::string& why) override;
  std::uint64_t executed() const override { return executed_; }

  // Unicorn callbacks.
  void onCode(std::uint32_t address);
  void onInterrupt(std::uint32_t intno);
  void onBlock(std::uint64_t address, std::uint32_t size);
  // Port I/O of `size` bytes; returns what IN reads.
  std::uint32_t onPort(bool out, std::uint32_t port, int size, std::uint32_t value);

 private:
  struct OpenFile {
    enum Kind { Stdin, Stdout, Stderr, Con, Nul, File } kind = Nul;
    int fd = -1;
    bool canRead = false, canWrite = false, written = false;
  };
  static constexpr int kHandles = 20;

  // Loading, and the CPU emulator's instance.
  bool load();
  bool startCpu();
  bool restartCpu();  // a fresh instance with the same state and memory
  int emulate();  // runs the program (a uc_err); a translation that aborts leaves uc_ null
  void setupLowMemory();
  std::uint16_t buildEnvironment();
  void buildPsp(std::uint16_t envSeg, std::uint16_t memTop);
  // The PSP fields that the first program's and a child's have alike.
  void pspFixed(std::uint32_t p, std::uint16_t self, std::uint16_t memTop, std::uint16_t envSeg);

  // Faults and ending.
  void fault(Outcome kind, const std::string& what);
  void terminate(int code);
  std::string where(const Regs& r) const;

  // Registers.
  Regs readRegs();
  void writeRegs(const Regs& r);

  // Interrupt services.
  void nativeInterrupt(std::uint8_t n, Regs& r);
  void dos(Regs& r);
  void dosFile(Regs& r);
  void dosMemory(Regs& r);
  void dosFind(Regs& r);  // 4Eh, 4Fh
  void dosExec(Regs& r);  // 4Bh/00h
  void endChild(int code);  // a child's termination: back to its parent
  bool handleOpen(int h) const;  // for the program now running
  void diskFree(Regs& r);  // 36h
  void video(Regs& r);
  void keyboard(Regs& r);
  void timeOfDay(Regs& r);
  void systemServices(Regs& r);  // INT 15h
  // The timer chip's and the speaker's ports; false for any other port.
  bool timerPort(bool out, std::uint32_t port, std::uint32_t& value);
  bool openSoundLog();
  void closeSoundLog();
  std::uint64_t now() const { return clock_.now(executed_); }
  void divideOverflow();

  // DOS memory arena: memory control blocks in emulated memory.
  // Extends block m (size paragraphs, signature sig) over the free blocks
  // that follow it; false when the chain is broken.
  bool takeFreeFollowers(std::uint32_t m, std::uint16_t& size, std::uint8_t& sig);
  // Makes the paragraphs after the first `paras` of a size-paragraph block
  // at m a free block with signature sig.
  void splitFree(std::uint32_t m, std::uint16_t paras, std::uint16_t size, std::uint8_t sig);
  int mcbAlloc(std::uint16_t paras, std::uint16_t owner, std::uint16_t& seg, std::uint16_t& largest);
  int mcbFree(std::uint16_t seg);
  int mcbResize(std::uint16_t seg, std::uint16_t paras, std::uint16_t& largest);
  void fill(std::uint32_t lin, std::uint32_t n);

  // Console and screen.
  void stdoutWrite(const std::uint8_t* p, std::size_t n);
  void stderrWrite(const std::uint8_t* p, std::size_t n);
  int readConsole();  // next byte of standard input or -1
  // Next key of the BIOS keyboard, taken or only looked at; nothing when
  // none is waiting.
  std::optional<std::uint16_t> nextKey(bool take);
  void syncTicks();
  unsigned countBlock(std::uint32_t address, std::uint32_t size);
  void checkpoint(std::uint32_t address, unsigned blockInstructions);
  void watchClock(const Regs& r, std::uint16_t ip);

  // Memory access.  Linear addresses below lin(FFFFh, FFFFh) + 2 are inside
  // the memory; a service that walks a buffer goes through seg:off so that
  // its offsets wrap at 64 KB, as the CPU's do.  Every store a service makes
  // is noted, so that code translated from those bytes is dropped.
  std::uint32_t lin(std::uint16_t seg, std::uint16_t off) const { return (std::uint32_t(seg) << 4) + off; }
  std::uint8_t rd8(std::uint32_t a) const { return mem_[a]; }
  std::uint16_t rd16(std::uint32_t a) const { return std::uint16_t(mem_[a] | (mem_[a + 1] << 8)); }
  void wr8(std::uint32_t a, std::uint8_t v) {
    mem_[a] = v;
    touched(a, 1);
  }
  void wr16(std::uint32_t a, std::uint16_t v) {
    mem_[a] = std::uint8_t(v);
    mem_[a + 1] = std::uint8_t(v >> 8);
    touched(a, 2);
  }
  std::uint8_t rd8(std::uint16_t seg, std::uint16_t off) const { return mem_[lin(seg, off)]; }
  void wr8(std::uint16_t seg, std::uint16_t off, std::uint8_t v) { wr8(lin(seg, off), v); }
  // The one or two pieces (host pointer, length) that n bytes at seg:off
  // occupy, split where the offset wraps; `store` notes them as written.
  struct Piece {
    std::uint8_t* p;
    std::uint32_t n;
  };
  std::array<Piece, 2> pieces(std::uint16_t seg, std::uint16_t off, std::uint32_t n, bool store);
  void touched(std::uint32_t a, std::uint32_t n);
  void dropTranslations();  // of the bytes touched since the last call
  std::optional<std::string> asciiz(std::uint16_t seg, std::uint16_t off) const;

  Options opt_;
  std::unique_ptr<std::uint8_t[], void (*)(void*)> mem_;
  std::unique_ptr<std::uint32_t[], void (*)(void*)> blockCounts_;  // size<<16 | count, by address
  // By address: the stamp (CodePages::stamp) of the block's bytes when they
  // were last counted and found free of debug-register moves.
  std::unique_ptr<std::uint32_t[], void (*)(void*)> checked_;
  GuestMemory guest_{mem_.get(), [this](std::uint32_t a, std::uint32_t n) { touched(a, n); }};
  TextScreen screen_{mem_.get(), guest_};
  Vga vga_{mem_.get(), guest_, screen_};
  uc_struct* uc_ = nullptr;
  CodePages codePages_;  // for uc_
  X87Fixes x87_{mem_.get(), kMemSize};
  std::optional<Sandbox> sandbox_;
  HostOut out_;
  HostOut err_;
  HostIn in_;
  std::array<std::optional<OpenFile>, kHandles> files_;

  std::uint16_t psp_ = 0;
  std::uint16_t firstMcb_ = 0;
  std::uint16_t dtaSeg_ = 0, dtaOff_ = 0;
  Searches searches_;
  // A program waiting in 4Bh for its child to end.
  struct Parent {
    Regs regs;  // to resume it with
    std::uint16_t psp = 0, dtaSeg = 0, dtaOff = 0;
    std::array<bool, kHandles> inherited{};  // its handles, which the child shares
    std::array<bool, kHandles> hidden{};     // of those, the ones the child closed
  };
  std::vector<Parent> parents_;
  std::optional<Regs> resume_;  // where a service ends when a child terminated
  std::uint8_t childCode_ = 0;  // for 4Dh
  std::uint8_t fillByte_ = 0xCC;
  bool breakFlag_ = false;
  bool lastKeyCr_ = false;
  std::size_t keysRead_ = 0;  // of opt_.keys
  std::uint64_t keyFrom_ = 0;  // program clock of the last key read, or of the start
  std::uint32_t startCs_ = 0, startIp_ = 0, startSs_ = 0, startSp_ = 0;

  std::vector<std::pair<std::uint32_t, std::uint32_t>> touched_;  // [from, to) written by services
  std::optional<std::uint16_t> serviceIp_;  // IP of the INT being served
  bool finished_ = false;
  Result result_;
  std::uint64_t executed_ = 0;
  std::uint64_t nextCheck_ = 0;  // next executed_ at which checkpoint() runs
  std::uint64_t nextTick_ = 0;  // executed_ at which the BIOS tick count changes
  ProgramClock clock_;
  std::uint64_t tickDay_ = 0;   // the day of the tick count last written
  TimerChip timer_;
  unsigned tone_ = 0;           // the speaker's tone last logged, 0 silent
  std::optional<OutputFile> soundLog_;
  bool soundLogFull_ = false;  // reached kSoundLogCap
  std::uint64_t nextWatch_ = 0;  // next look at the host memory used
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  long baseRssKb_ = 0;           // the runner's memory before the program ran
  bool flushWanted_ = false;     // stopped to empty the translation cache
  std::uint32_t abortedCs_ = 0, abortedAt_ = 0;  // where a translation aborted
};

}  // namespace dosrun
