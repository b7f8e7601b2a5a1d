/*
 * Decides before each instruction whether the program should stop, and prints values at
 * breakpoints for the command line. started() must come first, as it sets the target and the view
 * that the checks use. instruction() then tests for failures, pauses, breakpoints and finished
 * steps, and hands a hit to stop(), which calls onStop and afterwards prepares the way of going on
 * that go() chose there. BreakPrinter is one such client: add() collects the requests, and arm()
 * installs them with an onStop that reports and lets the program run on.
 */
#include "debugger.hpp"

#include <cstdio>

#include "machine.hpp"

namespace dosrun {

namespace {

// The texts of the failed checks, by error number from 200.
const char* const kCheckTexts[] = {"Division by zero", "Range check error", "Stack overflow", "Heap overflow",
                                   "Invalid pointer operation"};

}  // namespace

// The target is kept by pointer, so it must live as long as instructions are reported.
void Debugger::started(Target& target, std::uint16_t cs) {
  target_ = &target;
  cs_ = cs;
  view_ = std::make_unique<ProgramView>(dbg_, target, cs);
}

// True only at the first instruction of a statement outside library files, which is why steps pass
// over library code.
bool Debugger::userStatement(std::uint16_t ip) const {
  int s = dbg_.statementStarting(ip);
  return s >= 0 && !dbg_.files[std::size_t(dbg_.statements[std::size_t(s)].file)].library;
}

// The depth of the frame that ip and BP stand for: the program block is
// outermost; a deeper call has a lower BP.
static std::uint32_t frameKey(const DebugFile& dbg, std::uint16_t ip, std::uint16_t bp) {
  // 0x10000 is above any 16-bit BP, so the program block compares as shallower than every call.
  int r = dbg.routineAt(ip);
  return r < 0 || dbg.routines[std::size_t(r)].level <= 1 ? 0x10000u : bp;
}

std::optional<StopEvent> Debugger::failure(std::uint16_t ip) {
  if (dbg_.checkFailure && ip == *dbg_.checkFailure) {
    // AX holds the error number and BX an address in the failing statement.
    Regs r = target_->registers();
    unsigned n = r.ax();
    // The error number picks the text: 201 gives entry 1, "Range check error". Other numbers are
    // reported without a text.
    std::string text = n >= 200 && n <= 204 ? kCheckTexts[n - 200] : "";
    // BX goes into the event's at, so that stop() walks the frames from the failing statement and
    // not from the common failure address.
    StopEvent e{"exception", "", r.bx()};
    e.message = "Runtime error " + std::to_string(n) + " at " + dbg_.where(dbg_.statementAt(r.bx())) +
                (text.empty() ? "" : ": " + text);
    return e;
  }
  int rt = dbg_.routineAt(ip);
  if (rt >= 0 && dbg_.routines[std::size_t(rt)].name == "_RTERRC" && ip == dbg_.routines[std::size_t(rt)].frame) {
    // The system unit's error: N and the text "NNN: message".
    std::vector<Frame> fs = view_->frames(ip);
    std::vector<std::pair<std::string, Place>> ps = view_->parameters(fs[0]);
    // With other parameters than the expected two, no stop is made and the program goes on.
    if (ps.size() != 2) return std::nullopt;
    std::int64_t n = view_->ordinal(ps[0].second);
    std::string msg;
    // Reads up to a zero byte, at most 81 characters. The number in front is then cut off, as it
    // is already known: "200: Division by zero" leaves "Division by zero".
    for (std::uint32_t i = 0; i < 81; ++i) {
      std::uint8_t c = target_->memory()[ps[1].second.linear + i];
      if (!c) break;
      msg += char(c);
    }
    std::size_t colon = msg.find(": ");
    if (colon != std::string::npos) msg = msg.substr(colon + 2);
    std::string where = "?";
    // The error is reported at the innermost frame in the user's own source, not inside the
    // library that raised it.
    for (const Frame& f : fs)
      if (f.statement >= 0 && !dbg_.files[std::size_t(dbg_.statements[std::size_t(f.statement)].file)].library) {
        where = dbg_.where(f.statement);
        break;
      }
    return StopEvent{"exception", "Runtime error " + std::to_string(n) + " at " + where + ": " + msg, std::nullopt};
  }
  return std::nullopt;
}

void Debugger::stop(const StopEvent& e, std::uint16_t ip) {
  // The frames are taken before onStop, which reads them, and go_ is reset so that a client that
  // never calls go() lets the program run.
  frames_ = view_->frames(e.at ? e.at : std::optional<std::uint16_t>(ip));
  go_ = Go::Run;
  if (onStop) onStop(*this, e);
  // How to go on was chosen in onStop; measured from here.
  Regs r = target_->registers();
  fromIp_ = ip;
  // Holds the BP of the frame. The program block's 0x10000 does not fit in 16 bits, so 0 stands
  // for it and instruction() turns it back.
  fromSp_ = std::uint16_t(frameKey(dbg_, ip, std::uint16_t(r.ebp)) == 0x10000u ? 0 : r.ebp);
  if (go_ == Go::StepOut) {
    const Frame& top = frames_.empty() ? Frame{} : frames_[0];
    // Without a caller there is nothing to step out to, so the program runs; without a frame of
    // its own the caller's place is not used, and a Next stands in.
    if (frames_.size() < 2 || !top.hasFrame) {
      go_ = frames_.size() < 2 ? Go::Run : Go::Next;
    } else {
      outIp_ = frames_[1].ip;
      outBp_ = frames_[1].bp;
    }
  }
}

// Belongs inside onStop: stop() resets the choice before that call and works out the addresses for
// it afterwards.
void Debugger::go(Go how) { go_ = how; }

void Debugger::instruction(Target& target, std::uint16_t ip) {
  (void)target;
  // Polled at each instruction, hence the relaxed load. It comes before the pause test, so a pause
  // requested in the callback can take effect at this same instruction.
  if (interrupt_.load(std::memory_order_relaxed)) {
    interrupt_ = false;
    if (onInterrupt) onInterrupt(*this);
  }
  if (first_) {
    first_ = false;
    if (stopOnEntry) return stop({"entry", "", std::nullopt}, ip);
  }
  // A stop happens inside the hook of its instruction, so the next call
  // is already for the instruction after it.
  if (std::optional<StopEvent> f = failure(ip)) return stop(*f, ip);
  if (pauseWanted_) {
    pauseWanted_ = false;
    return stop({"pause", "", std::nullopt}, ip);
  }
  // Tested ahead of the statement check below, because a return usually lands in the middle of the
  // calling statement. BP must match too, or a deeper recursive call returning to the same address
  // would end the step.
  if (go_ == Go::StepOut) {
    if (ip == outIp_ && std::uint16_t(target_->registers().ebp) == outBp_) return stop({"step", "", std::nullopt}, ip);
  }
  // From here on only the first instruction of a statement counts, for breakpoints as for steps.
  if (dbg_.statementStarting(ip) < 0) return;
  if (auto b = breakpoints_.find(ip); b != breakpoints_.end()) {
    std::string message;
    // An empty list means an unconditional break. Otherwise one condition that holds is enough,
    // and one that cannot be evaluated also stops, with the reason, instead of being passed over
    // silently.
    bool hit = b->second.empty();
    if (!hit) {
      Frame f = view_->frames(ip)[0];
      for (const std::string& c : b->second) {
        std::string why;
        std::optional<bool> holds = c.empty() ? std::optional<bool>(true) : view_->condition(c, f, why);
        if (!holds) message = "cannot evaluate the condition " + c + ": " + why;
        if (!holds || *holds) {
          hit = true;
          break;
        }
      }
    }
    if (hit) return stop({"breakpoint", message, std::nullopt}, ip);
  }
  if (go_ == Go::StepIn && userStatement(ip)) return stop({"step", "", std::nullopt}, ip);
  if (go_ == Go::Next && userStatement(ip)) {
    // The stack grows down, so a callee has a lower BP. Stepping from BP 0x1F00, a statement at
    // 0x1E80 is inside a call and is skipped, while 0x1F00 or a caller's 0x1F40 ends the step.
    std::uint32_t key = frameKey(dbg_, ip, std::uint16_t(target_->registers().ebp));
    std::uint32_t from = fromSp_ == 0 ? 0x10000u : fromSp_;
    if (key >= from) return stop({"step", "", std::nullopt}, ip);
  }
}

BreakPrinter::BreakPrinter(const DebugFile& dbg, Debugger& d, std::vector<std::string> paths)
    : dbg_(dbg), d_(d), paths_(std::move(paths)) {}

bool BreakPrinter::add(const std::string& request, const std::vector<std::string>& paths, std::string& why) {
  // FILE:LINE, or FILE:LINE if CONDITION.
  std::string where = request, condition;
  // The lower-case copy only serves to find " if "; the parts are cut from the request itself and
  // keep their case.
  std::string lower = request;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (std::size_t at = lower.find(" if "); at != std::string::npos) {
    where = request.substr(0, at);
    condition = request.substr(at + 4);
  }
  // The last colon separates the line, so a drive letter survives: C:\MAIN.PAS:12 gives
  // C:\MAIN.PAS and 12.
  std::size_t colon = where.rfind(':');
  int line = 0;
  if (colon == std::string::npos || colon + 1 >= where.size() ||
      where.find_first_not_of("0123456789", colon + 1) != std::string::npos) {
    why = "--break takes FILE:LINE or 'FILE:LINE if CONDITION'";
    return false;
  }
  line = std::atoi(where.c_str() + colon + 1);
  int file = dbg_.findFile(where.substr(0, colon));
  if (file < 0) {
    why = where.substr(0, colon) + " is not a source file of the program";
    return false;
  }
  int actual = 0;
  std::vector<std::uint32_t> at = dbg_.lineAddresses(file, line, actual);
  if (at.empty()) {
    why = where.substr(0, colon) + " has no statements";
    return false;
  }
  for (std::uint32_t a : at) {
    // The list {""} marks an unconditional break: it replaces conditions gathered earlier, and
    // later ones are not added to it.
    auto [it, added] = addresses_.try_emplace(std::uint16_t(a));
    // Without a condition the break is taken every time.
    if (condition.empty()) it->second = {""};
    else if (added || it->second != std::vector<std::string>{""}) it->second.push_back(condition);
    // Recorded for each request even when the break is already unconditional, since its paths are
    // still to be shown under its own condition.
    own_[std::uint16_t(a)].emplace_back(condition, paths);
  }
  return true;
}

void BreakPrinter::arm() {
  // Works on a copy, turning the {""} mark into the empty list that Debugger reads as
  // unconditional, while add() still finds its mark. The callback captures this, so the printer
  // must outlive the run.
  std::map<std::uint16_t, std::vector<std::string>> all = addresses_;
  for (auto& [a, c] : all)
    if (c == std::vector<std::string>{""}) c.clear();
  d_.setBreakpoints(all);
  d_.onStop = [this](Debugger& d, const StopEvent& e) {
    const std::vector<Frame>& fs = d.stopFrames();
    std::string place = fs.empty() ? "?" : dbg_.where(fs[0].statement);
    std::string out;
    if (e.reason == "exception") {
      out += "dosrun: stopped: " + e.message + "\n";
    } else {
      std::string routine = !fs.empty() && fs[0].routine >= 0 ? dbg_.routines[std::size_t(fs[0].routine)].name : "?";
      out += "dosrun: break at " + place + " in " + routine + "\n";
      if (!e.message.empty()) out += "  (" + e.message + ")\n";
    }
    std::vector<std::string> paths = paths_;
    if (!fs.empty() && e.reason != "exception")
      if (auto own = own_.find(fs[0].ip); own != own_.end())
        for (const auto& [condition, more] : own->second) {
          std::string why;
          // Several requests can share an address, so each condition is tried again and only the
          // paths of those that hold, or cannot be evaluated, are printed.
          std::optional<bool> holds = condition.empty() ? std::optional<bool>(true) : d.view().condition(condition, fs[0], why);
          if (!holds || *holds) paths.insert(paths.end(), more.begin(), more.end());
        }
    for (const std::string& p : paths) {
      std::string why;
      std::optional<Place> v = fs.empty() ? std::nullopt : d.view().evaluate(p, fs[0], why);
      out += "  " + p + " = " + (v ? d.view().format(*v) : "<" + why + ">") + "\n";
    }
    // Flushed first so that what is already buffered for standard output comes out before the
    // report.
    std::fflush(stdout);
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    d.go(Debugger::Go::Run);
  };
}

}  // namespace dosrun
