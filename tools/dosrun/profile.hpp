// --profile and --coverage: every instruction of the program's code
// counted against its statement's line and its routine, with and without
// the routines it calls; the lines reached, as an lcov tracefile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dbgfile.hpp"
#include "monitor.hpp"

namespace dosrun {

class Profiler : public Monitor {
 public:
  explicit Profiler(const DebugFile& dbg);
  void started(Target& target, std::uint16_t cs) override;
  void instruction(Target& target, std::uint16_t ip) override;
  void finished(Target& target, int status) override;

  // The texts of --profile and --coverage.
  std::string profile() const;
  std::string coverage() const;

 private:
  struct Activation {
    int routine;
    std::uint16_t sp;  // SP at the entry: above it once the routine returned
    int line;          // the key of the line it runs, -1 none
    std::uint64_t lineFrom;
    std::uint64_t from;
  };
  int lineKey(std::uint16_t ip) const;  // index into the line tables, -1 none
  void enterLine(int key, std::uint64_t now);
  void leaveLine(int key, std::uint64_t now);
  void pop(std::uint64_t now);

  const DebugFile& dbg_;
  Target* target_ = nullptr;
  std::uint64_t count_ = 0;  // instructions of the code segment so far
  // Lines: one entry per (file, line) that has statements.
  std::vector<std::pair<int, int>> lines_;
  std::vector<int> lineOfStatement_;
  std::vector<int> headingLine_;  // of each routine
  std::vector<std::uint64_t> lineSelf_, lineTotal_, lineHits_;
  std::vector<int> lineActive_;
  std::vector<std::uint64_t> lineSince_;
  std::vector<std::uint64_t> self_, total_, calls_;
  std::vector<int> active_;
  std::vector<std::uint64_t> since_;
  std::vector<Activation> stack_;
};

}  // namespace dosrun
