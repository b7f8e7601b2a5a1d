// Source-level stops in a running program: breakpoints on statements,
// stepping by statement, pausing, and the stop at a failed -C check.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dbgfile.hpp"
#include "view.hpp"
#include "monitor.hpp"

namespace dosrun {

struct StopEvent {
  std::string reason;   // breakpoint, step, pause, entry, exception
  std::string message;  // an exception's text
  std::optional<std::uint16_t> at;  // where an exception's statement is, when not at IP
};

class Debugger : public Monitor {
 public:
  enum class Go { Run, StepIn, Next, StepOut };

  explicit Debugger(const DebugFile& dbg) : dbg_(dbg) {}

  // Called at every stop, on the emulator's thread; it returns once the
  // program is to go on, after choosing how with go().
  std::function<void(Debugger&, const StopEvent&)> onStop;
  // Called when interrupt() was asked for while the program runs.
  std::function<void(Debugger&)> onInterrupt;

  void setBreakpoints(std::set<std::uint16_t> addresses) {
    breakpoints_.clear();
    for (std::uint16_t a : addresses) breakpoints_[a];
  }
  // Breakpoints with conditions: a stop only where the condition holds
  // (an empty one always holds; one that cannot be evaluated stops).
  void setBreakpoints(std::map<std::uint16_t, std::vector<std::string>> conditions) {
    breakpoints_ = std::move(conditions);
  }
  void go(Go how);
  void pause() { pauseWanted_ = true; }
  // From any thread: have onInterrupt called before the next instruction.
  void interrupt() { interrupt_ = true; }
  bool stopOnEntry = false;

  ProgramView& view() { return *view_; }
  Target* target() { return target_; }
  const std::vector<Frame>& stopFrames() const { return frames_; }

  void started(Target& target, std::uint16_t cs) override;
  void instruction(Target& target, std::uint16_t ip) override;
  void finished(Target&, int) override {}

 private:
  void stop(const StopEvent& e, std::uint16_t ip);
  bool userStatement(std::uint16_t ip) const;
  std::optional<StopEvent> failure(std::uint16_t ip);

  const DebugFile& dbg_;
  Target* target_ = nullptr;
  std::uint16_t cs_ = 0;
  std::unique_ptr<ProgramView> view_;
  std::map<std::uint16_t, std::vector<std::string>> breakpoints_;  // address: conditions, any of which
  std::vector<Frame> frames_;
  Go go_ = Go::Run;
  std::uint16_t fromIp_ = 0, fromSp_ = 0, outBp_ = 0, outIp_ = 0;
  bool pauseWanted_ = false;
  bool first_ = true;
  std::atomic<bool> interrupt_{false};
};

// --break FILE:LINE and --print PATH: at each break, one line per path on
// standard error, then the program goes on.
class BreakPrinter {
 public:
  BreakPrinter(const DebugFile& dbg, Debugger& d, std::vector<std::string> paths);
  // Adds a FILE:LINE breakpoint, or 'FILE:LINE if CONDITION', with the
  // paths to print there besides those for every break; false with why.
  bool add(const std::string& where, const std::vector<std::string>& paths, std::string& why);
  void arm();

 private:
  const DebugFile& dbg_;
  Debugger& d_;
  std::vector<std::string> paths_;
  std::map<std::uint16_t, std::vector<std::string>> addresses_;  // the conditions, {""} for none
  // By address: each break's condition and its own paths.
  std::map<std::uint16_t, std::vector<std::pair<std::string, std::vector<std::string>>>> own_;
};

}  // namespace dosrun
