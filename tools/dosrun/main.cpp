// dosrun: runs a DOS MZ executable headless; see docs/dosrun.md.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <unistd.h>

#include "dap.hpp"
#include "dbgfile.hpp"
#include "debugger.hpp"
#include "profile.hpp"

#include "machine.hpp"
#include "outfile.hpp"

namespace {

// This is a printf format: its three %llu take the default budget, seconds and megabytes, in that
// order, in usage() and again under --help. A limit added here needs its argument in both calls,
// and a literal percent sign must be doubled.
const char kUsage[] =
    "usage: dosrun [options] PROGRAM.EXE [ARGUMENTS...]\n"
    "  --root DIR             directory that is drive C: (default: the current one)\n"
    "  --zero-fill            uninitialised memory reads as zero, not CCh\n"
    "  --screen[=utf8]        print the 80x25 text screen after the program's output,\n"
    "                         as CP437 bytes or as UTF-8\n"
    "  --keys TEXT            keystrokes for the BIOS keyboard; {Up} {F1} ... name keys,\n"
    "                         {Wait N} presses the next one N ms later\n"
    "  --console              the standard handles count as the console, redirected or not\n"
    "  --sound-log FILE       write each tone of the speaker to FILE: instructions, Hz\n"
    "  --screenshot FILE.png  at exit, write what is on the screen as a PNG\n"
    "  --count                print \"instructions: N\" on standard error at exit\n"
    "  --max-instructions N   stop after N instructions (0: no limit; default %llu)\n"
    "  --max-seconds N        stop after N seconds (0: no limit; default %llu)\n"
    "  --max-disk MB          the program may add MB megabytes under the root\n"
    "                         (0: no limit; default %llu)\n"
    "  --status-file FILE     write how the run ended to FILE, one line\n"
    "  --break FILE:LINE      stop at the line (PROGRAM.dbg of tarn -g beside the\n"
    "                         program), print each --print on standard error, go on;\n"
    "                         'FILE:LINE if n = 3' only where the condition holds\n"
    "  --print PATH           a variable to print at each --break: total, a[3], p^.next\n"
    "  --profile FILE         write instruction counts by line and by routine to FILE\n"
    "  --coverage FILE        write the lines executed to FILE as an lcov tracefile\n"
    "  --debug                speak the Debug Adapter Protocol on standard input and output\n"
    "  --debug-port N         ... on TCP port N of 127.0.0.1\n"
    "exit status: the program's return code; 125 unsupported or invalid\n"
    "operation, 126 instruction budget exceeded, 124 waiting for a key after the\n"
    "last of --keys, 127 runner failure\n";

// Returns the runner-failure status so that main can end with "return usage(...)". With a null why
// it prints the option list alone.
int usage(const char* why) {
  if (why) std::fprintf(stderr, "dosrun: %s\n", why);
  std::fprintf(stderr, kUsage, static_cast<unsigned long long>(dosrun::kDefaultBudget),
              static_cast<unsigned long long>(dosrun::kDefaultSeconds),
              static_cast<unsigned long long>(dosrun::kDefaultDiskMb));
  return 127;
}

}  // namespace

int main(int argc, char** argv) {
  dosrun::Options opt;
  std::string statusFile;
  // Each --break with the --print options after it; those before any
  // --break print at every one.
  std::vector<std::pair<std::string, std::vector<std::string>>> breaks;
  // The --print paths given before the first --break; later ones go into the entry of the break
  // they follow.
  std::vector<std::string> prints;
  std::string profileFile, coverageFile;
  bool debug = false;
  // -1 means that no port was given, and it is passed on like that for a plain --debug.
  long debugPort = -1;
  int i = 1;
  // Leaves i on the program's name, or at argc if there is none; the code after the loop relies on
  // that.
  for (; i < argc; ++i) {
    std::string a = argv[i];
    // Steps over the "--" itself, so a program whose name begins with two dashes can still be
    // named.
    if (a == "--") {
      ++i;
      break;
    }
    if (a.size() < 2 || a.compare(0, 2, "--") != 0) break;
    // Takes the next argument whatever it looks like and moves i onto it, so the loop's own ++i
    // then passes it. Call it once per option: a second call would swallow another argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--zero-fill") opt.zeroFill = true;
    else if (a == "--screen" || a == "--screen=cp437") opt.screen = true;
    else if (a == "--screen=utf8") opt.screen = opt.screenUtf8 = true;
    else if (a == "--count") opt.count = true;
    else if (a == "--console") opt.console = true;
    else if (a == "--debug") debug = true;
    else if (a == "--help") {
      // Help that was asked for goes to standard output with status 0, unlike the same text from
      // usage().
      std::printf(kUsage, static_cast<unsigned long long>(dosrun::kDefaultBudget),
              static_cast<unsigned long long>(dosrun::kDefaultSeconds),
              static_cast<unsigned long long>(dosrun::kDefaultDiskMb));
      return 0;
    } else if (a == "--root" || a == "--status-file" || a == "--max-instructions" || a == "--keys" ||
               a == "--sound-log" || a == "--screenshot" || a == "--max-seconds" || a == "--max-disk" ||
               a == "--break" || a == "--print" || a == "--profile" || a == "--coverage" || a == "--debug-port") {
      const char* v = value();
      if (!v) return usage((a + " needs a value").c_str());
      if (a == "--root") opt.root = v;
      else if (a == "--status-file") statusFile = v;
      else if (a == "--sound-log") opt.soundLog = v;
      else if (a == "--screenshot") opt.screenshot = v;
      else if (a == "--break") breaks.push_back({v, {}});
      else if (a == "--print") (breaks.empty() ? prints : breaks.back().second).push_back(v);
      else if (a == "--profile") profileFile = v;
      else if (a == "--coverage") coverageFile = v;
      else if (a == "--debug-port") {
        char* end = nullptr;
        debugPort = std::strtol(v, &end, 10);
        // Refuses an empty value, trailing characters ("80x" leaves end at the x) and numbers
        // outside the range. An overflow needs no errno test here, since strtol then returns the
        // largest or smallest long, which the range refuses.
        if (!*v || *end || debugPort < 1 || debugPort > 65535) return usage("--debug-port takes a port 1..65535");
      }
      else if (a == "--keys") {
        std::string why;
        std::optional<std::vector<dosrun::Keystroke>> keys = dosrun::parseKeys(v, why);
        if (!keys) return usage(why.c_str());
        // Stays unset when there is no --keys; the first one creates the list that later ones
        // extend.
        if (!opt.keys) opt.keys.emplace();
        opt.keys->insert(opt.keys->end(), keys->begin(), keys->end());  // each --keys adds to them
      }
      else {
        char* end = nullptr;
        // strtoull reports an overflow through errno and does not clear it on success, so an old
        // error would otherwise refuse a good number.
        errno = 0;
        unsigned long long n = std::strtoull(v, &end, 10);
        // The minus sign is tested because strtoull accepts it and wraps: -1 would come out as
        // 18446744073709551615.
        if (!*v || *end || v[0] == '-' || errno) return usage((a + " takes a count").c_str());
        // The limits the runner can keep: seconds as the clock's nanoseconds,
        // megabytes as a signed count of bytes.
        constexpr std::uint64_t kMost = std::numeric_limits<std::int64_t>::max();
        // The largest values are 9223372036 seconds and 8796093022207 megabytes; multiplied out to
        // nanoseconds or bytes, both still fit a signed 64-bit integer. Instructions have the full
        // unsigned range.
        std::uint64_t most = a == "--max-seconds" ? kMost / 1'000'000'000 : a == "--max-disk" ? kMost >> 20 : ~0ull;
        if (n > most) return usage((a + " takes at most " + std::to_string(most)).c_str());
        (a == "--max-instructions" ? opt.maxInstructions : a == "--max-seconds" ? opt.maxSeconds : opt.maxDiskMb) = n;
      }
    } else {
      return usage(("unknown option " + a).c_str());
    }
  }
  // A port alone is enough to choose the adapter. This returns before the debug file, the breaks
  // and the output files are dealt with.
  if (debug || debugPort > 0) {
    if (i < argc) return usage("--debug takes its program from the editor's launch request");
    return dosrun::serveDebugAdapter(opt, debugPort);
  }
  if (i >= argc) return usage("no program given");
  // What follows the program's name belongs to the program, even if it looks like an option of the
  // runner: in "dosrun A.EXE --count", --count lands in opt.args.
  opt.program = argv[i++];
  for (; i < argc; ++i) opt.args.push_back(argv[i]);

  if (!statusFile.empty()) {
    // Asked before the run, so that an unusable path is reported before the program has done
    // anything.
    if (std::string why = dosrun::OutputFile::refuse(statusFile, opt.program); !why.empty()) {
      std::fprintf(stderr, "dosrun: cannot write the status file %s: %s\n", statusFile.c_str(), why.c_str());
      return 127;
    }
  }
  // The debug file beside the program, for the options that need it.
  dosrun::DebugFile dbg;
  // These are optional because each is built just when its options ask for it. They stand after
  // dbg, from which they are built, so they are destroyed before it.
  std::optional<dosrun::Debugger> debugger;
  std::optional<dosrun::BreakPrinter> printer;
  std::optional<dosrun::Profiler> profiler;
  // Without one of these options a program needs no debug file beside it.
  if (!breaks.empty() || !prints.empty() || !profileFile.empty() || !coverageFile.empty()) {
    std::string why = dbg.load(dosrun::debugFileOf(opt.program));
    if (!why.empty()) return usage(why.c_str());
  }
  if (!prints.empty() && breaks.empty()) return usage("--print needs a --break");
  if (!breaks.empty()) {
    debugger.emplace(dbg);
    printer.emplace(dbg, *debugger, prints);
    // A place or a path that add() rejects ends the runner here, before the program starts.
    for (const auto& [where, paths] : breaks) {
      std::string why;
      if (!printer->add(where, paths, why)) return usage(why.c_str());
    }
    // Done once, after the loop has added the last break.
    printer->arm();
    // The list holds a pointer into the optional, so debugger must stay engaged and in place until
    // runProgram returns. The same goes for profiler below.
    opt.monitors.push_back(&*debugger);
    // Unbuffered, so that the program's output and the breaks keep their order.
    opt.outputSink = [](bool err, const char* p, std::size_t n) {
      // write() may take part of the bytes: if 4 of 10 go out, p moves on by 4 and 6 remain. On an
      // error or a zero the rest of this piece is dropped and the run goes on.
      while (n > 0) {
        ssize_t w = ::write(err ? 2 : 1, p, n);
        if (w <= 0) return;
        p += w;
        n -= std::size_t(w);
      }
    };
  }
  for (const std::string* out : {&profileFile, &coverageFile}) {
    if (out->empty()) continue;
    if (std::string why = dosrun::OutputFile::refuse(*out, opt.program); !why.empty()) {
      std::fprintf(stderr, "dosrun: cannot write %s: %s\n", out->c_str(), why.c_str());
      return 127;
    }
  }
  // One profiler serves both reports, so asking for both still counts the run once.
  if (!profileFile.empty() || !coverageFile.empty()) {
    profiler.emplace(dbg);
    opt.monitors.push_back(&*profiler);
  }

  dosrun::Result r = dosrun::runProgram(opt);
  if (profiler) {
    // Pairs each path with the member function that makes its text; an empty path means that the
    // report was not asked for.
    for (auto [path, text] : {std::pair{&profileFile, &dosrun::Profiler::profile},
                              std::pair{&coverageFile, &dosrun::Profiler::coverage}}) {
      if (path->empty()) continue;
      dosrun::OutputFile f;
      // A failed open() needs no branch of its own: commit() then fails too, and why() still gives
      // the reason from open().
      if (f.open(*path)) f.write(((*profiler).*text)());
      if (!f.commit()) {
        std::fprintf(stderr, "dosrun: cannot write %s: %s\n", path->c_str(), f.why().c_str());
        // A report that cannot be written overrides the program's own exit status, and the status
        // file is then not written.
        return 127;
      }
    }
  }
  if (!statusFile.empty()) {
    dosrun::OutputFile f;
    if (f.open(statusFile)) f.write(dosrun::statusWord(r) + "\n");
    if (!f.commit()) {
      std::fprintf(stderr, "dosrun: cannot write the status file %s: %s\n", statusFile.c_str(), f.why().c_str());
      return 127;
    }
  }
  return dosrun::exitStatus(r);
}
