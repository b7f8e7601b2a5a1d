/*
 * Charges executed instructions to source lines and routines, and prints the result as a
 * tab-separated profile or an lcov tracefile. The clock is count_, the number of instructions seen
 * so far. instruction() keeps a stack of routine activations, found from entry addresses and the
 * stack pointer, and adds to the self counts as it goes; totals are added when an activation or a
 * line ends. finished() closes what is still open, so the reports are complete only after it.
 */
#include "profile.hpp"

#include <algorithm>
#include <sstream>
#include <map>

namespace dosrun {

namespace {

// A routine's name with those it is nested in: OUTER.INNER.
std::string qualified(const DebugFile& dbg, int r) {
  std::string name = dbg.routines[std::size_t(r)].name;
  // Stops at a parent of level 1 or lower, whose name is left out.
  for (int p = dbg.routines[std::size_t(r)].parent; p >= 0 && dbg.routines[std::size_t(p)].level > 1;
       p = dbg.routines[std::size_t(p)].parent)
    name = dbg.routines[std::size_t(p)].name + "." + name;
  return name;
}

}  // namespace

Profiler::Profiler(const DebugFile& dbg) : dbg_(dbg) {
  std::map<std::pair<int, int>, int> index;
  // Gives each distinct file and line one index into the line counters, so several statements on a
  // line, or a heading and a statement, share their counts.
  auto keyOf = [&](int file, int line) {
    auto [it, added] = index.emplace(std::make_pair(file, line), int(lines_.size()));
    if (added) lines_.emplace_back(file, line);
    return it->second;
  };
  for (const DbgStatement& s : dbg.statements) lineOfStatement_.push_back(keyOf(s.file, s.line));
  for (const DbgRoutine& r : dbg.routines) headingLine_.push_back(keyOf(r.file, r.line));
  std::size_t n = lines_.size(), m = dbg.routines.size();
  lineSelf_.assign(n, 0);
  lineTotal_.assign(n, 0);
  lineHits_.assign(n, 0);
  lineActive_.assign(n, 0);
  lineSince_.assign(n, 0);
  self_.assign(m, 0);
  total_.assign(m, 0);
  calls_.assign(m, 0);
  active_.assign(m, 0);
  since_.assign(m, 0);
}

void Profiler::started(Target& target, std::uint16_t) { target_ = &target; }

int Profiler::lineKey(std::uint16_t ip) const {
  int s = dbg_.statementAt(ip);
  if (s >= 0) return lineOfStatement_[std::size_t(s)];
  int r = dbg_.routineAt(ip);
  return r >= 0 ? headingLine_[std::size_t(r)] : -1;  // a prologue: the heading's line
}

// Counts nested entries and notes the time just for the outermost, so recursion does not count a
// line's time twice.
void Profiler::enterLine(int key, std::uint64_t now) {
  if (key >= 0 && lineActive_[std::size_t(key)]++ == 0) lineSince_[std::size_t(key)] = now;
}

void Profiler::leaveLine(int key, std::uint64_t now) {
  if (key >= 0 && --lineActive_[std::size_t(key)] == 0) lineTotal_[std::size_t(key)] += now - lineSince_[std::size_t(key)];
}

// The total grows when the outermost activation ends. A routine entered at 10, again at 30, left
// at 50 and finally at 90 gets 80, not 100.
void Profiler::pop(std::uint64_t now) {
  Activation a = stack_.back();
  stack_.pop_back();
  leaveLine(a.line, now);
  if (--active_[std::size_t(a.routine)] == 0) total_[std::size_t(a.routine)] += now - since_[std::size_t(a.routine)];
}

void Profiler::instruction(Target& target, std::uint16_t ip) {
  // At the entry SP points at the return address, so the return lifts it above the saved value:
  // 100h at the entry becomes 102h after a near return. The bottom activation stays until
  // finished(), whatever SP does.
  std::uint16_t sp = target.stackPointer();
  // A routine has returned once SP is above where it was at the entry.
  while (!stack_.empty() && sp > stack_.back().sp && stack_.size() > 1) pop(count_);
  int r = dbg_.routineAt(ip);
  // Reaching a routine's first address counts as a call. Its line starts as -1, which leaveLine()
  // ignores.
  if (r >= 0 && dbg_.routines[std::size_t(r)].start == ip) {
    stack_.push_back({r, sp, -1, count_, count_});
    ++calls_[std::size_t(r)];
    if (active_[std::size_t(r)]++ == 0) since_[std::size_t(r)] = count_;
  }
  int key = lineKey(ip);
  if (r >= 0) ++self_[std::size_t(r)];
  if (key >= 0) {
    ++lineSelf_[std::size_t(key)];
    // Hits count starts of statements, self counts instructions: a statement of 4 instructions run
    // 10 times adds 10 and 40.
    if (dbg_.statementStarting(ip) >= 0) ++lineHits_[std::size_t(key)];
    // Just the top activation changes its line. The caller's line stays active during a call, so
    // its total includes the routines called from it.
    if (!stack_.empty() && stack_.back().line != key) {
      leaveLine(stack_.back().line, count_);
      enterLine(key, count_);
      stack_.back().line = key;
    }
  }
  // Raised last, so that the times noted above leave out the instruction about to run.
  ++count_;
}

void Profiler::finished(Target&, int) {
  while (!stack_.empty()) pop(count_);
}

std::string Profiler::profile() const {
  std::ostringstream out;
  out << "# dosrun profile: instructions executed in the program's code segment\n";
  out << "instructions\t" << count_ << "\n";
  out << "# routine\tcalls\tself\ttotal\tname\tfile:line\n";
  std::vector<int> order;
  for (std::size_t r = 0; r < dbg_.routines.size(); ++r)
    if (calls_[r] || self_[r]) order.push_back(int(r));
  // Largest total first; the stable sort keeps routines with equal totals in the debug file's
  // order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return total_[std::size_t(a)] > total_[std::size_t(b)]; });
  for (int r : order) {
    const DbgRoutine& rt = dbg_.routines[std::size_t(r)];
    out << "routine\t" << calls_[std::size_t(r)] << "\t" << self_[std::size_t(r)] << "\t" << total_[std::size_t(r)]
        << "\t" << qualified(dbg_, r) << "\t" << dbg_.files[std::size_t(rt.file)].name << ":" << rt.line << "\n";
  }
  out << "# line\tcount\tself\ttotal\tfile:line\n";
  std::vector<int> lines;
  for (std::size_t k = 0; k < lines_.size(); ++k)
    if (lineSelf_[k]) lines.push_back(int(k));
  // Pairs compare by file index, then by line number.
  std::sort(lines.begin(), lines.end(), [&](int a, int b) { return lines_[std::size_t(a)] < lines_[std::size_t(b)]; });
  for (int k : lines) {
    auto [file, line] = lines_[std::size_t(k)];
    out << "line\t" << lineHits_[std::size_t(k)] << "\t" << lineSelf_[std::size_t(k)] << "\t"
        << lineTotal_[std::size_t(k)] << "\t" << dbg_.files[std::size_t(file)].name << ":" << line << "\n";
  }
  return out.str();
}

std::string Profiler::coverage() const {
  std::ostringstream out;
  out << "TN:\n";
  for (std::size_t f = 0; f < dbg_.files.size(); ++f) {
    // Library sources are left out of the coverage, though profile() still lists them.
    if (dbg_.files[f].library) continue;
    out << "SF:" << dbg_.files[f].path << "\n";
    int fnf = 0, fnh = 0;
    for (std::size_t r = 0; r < dbg_.routines.size(); ++r)
      if (dbg_.routines[r].file == int(f)) out << "FN:" << dbg_.routines[r].line << "," << qualified(dbg_, int(r)) << "\n";
    for (std::size_t r = 0; r < dbg_.routines.size(); ++r)
      if (dbg_.routines[r].file == int(f)) {
        ++fnf;
        fnh += calls_[r] > 0;
        out << "FNDA:" << calls_[r] << "," << qualified(dbg_, int(r)) << "\n";
      }
    out << "FNF:" << fnf << "\nFNH:" << fnh << "\n";
    std::vector<std::pair<int, std::uint64_t>> da;
    for (std::size_t k = 0; k < lines_.size(); ++k)
      if (lines_[k].first == int(f)) da.emplace_back(lines_[k].second, lineHits_[k]);
    std::sort(da.begin(), da.end());
    // A routine's heading counts only through its statements.
    std::map<int, std::uint64_t> merged;
    // Adding 0 creates the entry, so a line with statements that did not run still appears with a
    // count of 0.
    for (const DbgStatement& s : dbg_.statements)
      if (s.file == int(f)) merged[s.line] += 0;
    for (auto [line, hits] : da)
      if (merged.count(line)) merged[line] += hits;
    int lh = 0;
    for (auto [line, hits] : merged) {
      out << "DA:" << line << "," << hits << "\n";
      lh += hits > 0;
    }
    out << "LF:" << merged.size() << "\nLH:" << lh << "\nend_of_record\n";
  }
  return out.str();
}

}  // namespace dosrun
