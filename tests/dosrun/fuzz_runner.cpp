// dosrun_fuzz: runs the runner on mutated DOS executables and reports what
// goes wrong: a crash, a hang, memory beyond its bound, or a file written
// outside the root.  Each input runs in a child process of its own, so one
// fault does not end the search; the inputs that fail are kept.
//
//   dosrun_fuzz [--runs N] [--seconds S] [--seed X] [--keep DIR] [SEED.EXE...]
//
// Without --runs or --seconds it runs 1000 inputs.  The seeds are built-in
// programs that call the DOS and BIOS services with plausible arguments,
// plus any executables named on the command line.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "machine.hpp"
#include "mz_image.hpp"

namespace fs = std::filesystem;
using namespace mz;
using Bytes = std::vector<std::uint8_t>;

// A sanitizer's report ends the child with this status; a child that runs
// to its end exits with 0 and leaves the runner's status in shared memory.
constexpr int kSanitizerStatus = 86;
extern "C" const char* __asan_default_options() { return "exitcode=86"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1"; }

namespace {

// A child that runs longer than this has escaped every bound of the runner.
constexpr unsigned kHangSeconds = 30;
// The runner's own bound on translations is 32 MB over its start.
constexpr long kMemoryLimitKb = 400 << 10;


// Programs that reach the services with arguments worth perturbing: the
// mutations then hand them wild pointers, sizes, handles and paths.
std::vector<Bytes> builtInSeeds() {
  std::vector<Bytes> seeds;
  auto add = [&](const std::function<void(Asm&)>& body, std::uint16_t minAlloc = 0x40) {
    Asm a;
    a.dsFromCs();
    body(a);
    Image img = image(a);
    img.minAlloc = minAlloc;
    seeds.push_back(img.bytes());
  };
  add([](Asm& a) {  // files: create, write, seek, read, rename, delete
    a.mov(DX, "f").mov(CX, 0).dos(0x3C).op({0x89, 0xC3});
    a.mov(CX, 0x20).mov(DX, "f").dos(0x40).mov(AX, 0x4200).mov(CX, 0).mov(DX, 4).intr(0x21);
    a.mov(CX, 0x100).mov(DX, "@end").dos(0x3F).mov(CX, 0).dos(0x40).dos(0x3E);
    a.mov(DX, "f").mov(DI, "g").op({0x1E}).op({0x07}).dos(0x56).mov(DX, "g").dos(0x41);
    a.mov(DX, "f").mov(AX, 0x4301).mov(CX, 1).intr(0x21).mov(AX, 0x4300).intr(0x21).exit(0);
    a.label("f").text(std::string("SUB\\OUT.TXT\0", 12)).label("g").text(std::string("MOVED.TXT\0", 10));
  });
  add([](Asm& a) {  // directories
    a.mov(DX, "d").dos(0x39).mov(DX, "d").dos(0x3B).mov(SI, "@end").mov(DL, 0).dos(0x47);
    a.mov(DX, "r").dos(0x3B).mov(DX, "d").dos(0x3A).mov(DX, "r").dos(0x3A).exit(0);
    a.label("d").text(std::string("NEWDIR\0", 7)).label("r").text(std::string("\\\0", 2));
  });
  add([](Asm& a) {  // memory: allocate, resize, free, walk past the program's block
    a.mov(BX, 0x100).dos(0x48).op({0x8E, 0xC0}).mov(BX, 0x200).dos(0x4A).dos(0x49);
    a.mov(BX, 0xFFFF).dos(0x48).dos(0x48).op({0x8C, 0xC8}).op({0x8E, 0xC0});
    a.op({0x06}).op({0x1F}).mov(BX, 0x10).dos(0x4A).exit(0);
  });
  add([](Asm& a) {  // console: a line, characters, strings, the screen
    a.mov(DX, "b").dos(0x0A).dos(0x01).dos(0x08).mov(DL, 0xFF).dos(0x06).dos(0x0B);
    a.mov(DX, "s").dos(0x09).mov(AX, 0x0E41).intr(0x10).mov(AH, 0).intr(0x16);
    a.mov(AX, 0x0600).mov(BX, 0x0700).mov(CX, 0).mov(DX, 0x184F).intr(0x10);
    a.mov(AX, 0x0013).intr(0x10).mov(AX, 0x0003).intr(0x10).exit(0);
    a.label("b").raw({0x20}).text(std::string(0x21, '\0')).label("s").text("text$");
  });
  add([](Asm& a) {  // vectors, the clock, the PSP, an own handler
    a.mov(AX, 0x3521).intr(0x21).mov(AX, 0x2560).mov(DX, "h").intr(0x21).intr(0x60);
    a.dos(0x2A).dos(0x2C).dos(0x30).dos(0x62).mov(AH, 0).intr(0x1A).intr(0x11).intr(0x12);
    a.mov(AX, 0x4400).mov(BX, 1).intr(0x21).exit(0);
    a.label("h").op({0xCF});
  });
  add([](Asm& a) {  // searches through a DTA, disk space, the program as its own child
    a.mov(DX, "@end").dos(0x1A).mov(DX, "p").mov(CX, 0x3F).dos(0x4E).dos(0x4F).dos(0x4F);
    a.mov(DL, 0).dos(0x36).op({0x8C, 0xC8}).op({0xA3}).addr("b", 4);  // mov ax, cs; mov [b + 4], ax
    a.mov(DX, "x").mov(BX, "b").op({0x1E}).op({0x07}).mov(AX, 0x4B00).intr(0x21).dos(0x4D).exit(0);
    a.label("p").text(std::string("*.*\0", 4)).label("x").text(std::string("PROG.EXE\0", 9));
    a.label("b").raw({0, 0}).addr("t").raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).label("t").raw({1, ' ', '\r'});
  });
  add([](Asm& a) {  // code that rewrites itself, in a loop
    a.mov(CX, 0x400).label("l").op({0x2E, 0xA2}).addr("l", 8).op({0xFE, 0xC0}).op({0xB0, 0x00});
    a.op({0xE2, 0xF6}).exit(0);  // loop l
  });
  add([](Asm& a) {  // x87 and 386 instructions
    a.op({0xDB, 0xE3}).op({0xD9, 0xE8}).op({0xD9, 0xFA}).op({0xD9, 0xFE}).op({0x66, 0x0F, 0xAF, 0xC3});
    a.op({0x0F, 0xB6, 0xC0}).op({0x66, 0xC1, 0xE0, 0x05}).exit(0);
  }, 0x100);
  return seeds;
}

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  Bytes mutate(const std::vector<Bytes>& seeds) {
    Bytes b = seeds[pick(seeds.size())];
    unsigned n = 1 + pick(8);
    for (unsigned i = 0; i < n; ++i) once(b, seeds);
    // Mostly keep the size fields true to the file, so that the loader lets
    // the mutant run and the services get to see it.
    if (b.size() >= 28 && pick(4) != 0) {
      std::size_t pages = (b.size() + 511) / 512;
      if (pages <= 0xFFFF) {
        b[2] = std::uint8_t(b.size() % 512);
        b[3] = std::uint8_t((b.size() % 512) >> 8);
        b[4] = std::uint8_t(pages);
        b[5] = std::uint8_t(pages >> 8);
      }
    }
    return b;
  }

 private:
  std::size_t pick(std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_) : 0; }

  void once(Bytes& b, const std::vector<Bytes>& seeds) {
    static const std::uint8_t interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, 0x21, 0x23,
                                               0x0F, 0xCD, 0x10, 0x40, 0x3F, 0x4A, 0x48, 0x5A};
    static const std::uint16_t words[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF,
                                          0xA000, 0x9FFF, 0xF000, 0x0100, 0xFFF0, 0x0010};
    if (b.empty()) b.push_back(0);
    std::size_t at = pick(b.size());
    // The header's 28 bytes are a small target: hit them often.
    if (pick(16) == 0) at = pick(std::min<std::size_t>(b.size(), 28));
    switch (pick(8)) {
      case 0: b[at] ^= std::uint8_t(1u << pick(8)); break;
      case 1: b[at] = std::uint8_t(pick(256)); break;
      case 2: b[at] = interesting[pick(sizeof interesting)]; break;
      case 3:
        if (at + 1 < b.size()) {
          std::uint16_t w = words[pick(std::size(words))];
          b[at] = std::uint8_t(w);
          b[at + 1] = std::uint8_t(w >> 8);
        }
        break;
      case 4: b.insert(b.begin() + std::ptrdiff_t(at), std::uint8_t(pick(256))); break;
      case 5: if (b.size() > 1) b.erase(b.begin() + std::ptrdiff_t(at)); break;
      case 6: {  // a piece of another seed over this one
        const Bytes& o = seeds[pick(seeds.size())];
        std::size_t from = pick(o.size()), len = 1 + pick(16);
        for (std::size_t i = 0; i < len && from + i < o.size() && at + i < b.size(); ++i) b[at + i] = o[from + i];
        break;
      }
      case 7: if (pick(8) == 0) b.resize(pick(b.size() + 1)); break;  // cut short, rarely
    }
  }

  std::mt19937_64 rng_;
};

struct Verdict {
  std::string kind;  // empty when the run stayed within its bounds
  int status = 0;
};

// Runs one input in a child: the executable inside a fresh root with a file
// and a directory in it, standard input from a short text, the output
// thrown away.
Verdict runOne(const Bytes& exe, const fs::path& work) {
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work / "root" / "SUB", ec);
  { std::ofstream(work / "root" / "IN.TXT") << "input\r\n"; }
  { std::ofstream(work / "root" / "PROG.EXE", std::ios::binary).write(reinterpret_cast<const char*>(exe.data()), std::streamsize(exe.size())); }
  { std::ofstream(work / "stdin") << "line one\r\nline two\r\n"; }
  static int* shared = static_cast<int*>(
      mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  *shared = -1;
  pid_t pid = fork();
  if (pid < 0) return {"fork failed", 0};
  if (pid == 0) {
    int in = open((work / "stdin").c_str(), O_RDONLY), null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    dup2(null, 2);
    alarm(kHangSeconds);
    dosrun::Options opt;
    opt.program = (work / "root" / "PROG.EXE").string();
    opt.root = work / "root";
    opt.maxInstructions = 300'000;
    opt.maxSeconds = 10;
    opt.maxDiskMb = 4;
    dosrun::Result r = dosrun::runProgram(opt);
    *shared = dosrun::exitStatus(r);
    _exit(0);
  }
  int st = 0;
  rusage use{};
  wait4(pid, &st, 0, &use);
  Verdict v;
  if (WIFSIGNALED(st)) {
    v.kind = WTERMSIG(st) == SIGALRM ? "hang" : "signal " + std::to_string(WTERMSIG(st));
    return v;
  }
  v.status = *shared;
  if (WEXITSTATUS(st) != 0 || v.status < 0) {
    v.kind = WEXITSTATUS(st) == kSanitizerStatus ? "sanitizer report" : "exit " + std::to_string(WEXITSTATUS(st));
    return v;
  }
  if (use.ru_maxrss > kMemoryLimitKb) v.kind = "memory " + std::to_string(use.ru_maxrss / 1024) + " MB";
  // Nothing but the root and the input may be left beside the root.
  for (const auto& e : fs::directory_iterator(work, ec))
    if (e.path().filename() != "root" && e.path().filename() != "stdin") v.kind = "wrote outside the root";
  return v;
}

int usage() {
  std::fprintf(stderr, "usage: dosrun_fuzz [--runs N] [--seconds S] [--seed X] [--keep DIR] [SEED.EXE...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long runs = 0, seconds = 0, seed = 1;
  fs::path keep;
  std::vector<Bytes> seeds = builtInSeeds();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto number = [&](unsigned long long& n) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      n = std::strtoull(argv[++i], &end, 10);
      return *end == 0;
    };
    if (a == "--runs") {
      if (!number(runs)) return usage();
    } else if (a == "--seconds") {
      if (!number(seconds)) return usage();
    } else if (a == "--seed") {
      if (!number(seed)) return usage();
    } else if (a == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return usage();
    } else {
      std::ifstream f(a, std::ios::binary);
      if (!f) {
        std::fprintf(stderr, "dosrun_fuzz: cannot read %s\n", a.c_str());
        return 2;
      }
      seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  }
  if (!runs && !seconds) runs = 1000;

  std::string tmpl = (fs::temp_directory_path() / "dosrun-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 2;
  fs::path work = fs::path(tmpl) / "run";
  if (keep.empty()) keep = fs::path(tmpl) / "failures";
  Mutator mutator(seed);
  std::map<int, unsigned long long> statuses;
  unsigned long long done = 0, failures = 0;
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while ((!runs || done < runs) && (!seconds || elapsed() < double(seconds))) {
    // The seeds themselves first, then mutants of them.
    Bytes input = done < seeds.size() ? seeds[done] : mutator.mutate(seeds);
    Verdict v = runOne(input, work);
    ++done;
    ++statuses[v.status];
    if (v.kind.empty()) continue;
    ++failures;
    fs::create_directories(keep);
    fs::path file = keep / ("input-" + std::to_string(done) + ".exe");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    std::printf("FAIL %s: %s\n", v.kind.c_str(), file.c_str());
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!failures) fs::remove_all(tmpl, ec);
  std::ostringstream hist;
  for (auto [status, n] : statuses) hist << " " << status << ":" << n;
  std::printf("%llu inputs in %.1f s (seed %llu), %llu failed; exit statuses:%s\n", done, elapsed(), seed, failures,
              hist.str().c_str());
  return failures ? 1 : 0;
}
