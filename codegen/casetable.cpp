// -O2: a CASE whose labels are dense is a jump table in the code segment:
// the selector in ECX, less the lowest label, is checked against the
// table's size once and indexes it. The labels come after the selector, so
// the first pass notes each CASE's labels (both passes meet the same CASE
// statements in the same order) and the second pass decides. An entry of
// no label, like a selector outside the table, goes where the compare
// chain would end: the ELSE part, or past the statement.
#include <cstdint>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/peephole.h"
#include "scanner/tokens.h"
#include "source/compilation.h"

namespace {

struct Labels {
  int64_t Low = INT64_MAX, High = INT64_MIN, Count = 0;
  int64_t Where = -1;  // the CASE's place in the source
};

int64_t TokenPlace() {
  return (int64_t{CurrentToken.Line} << 24) ^ (int64_t{CurrentToken.Column} << 8) ^ CurrentToken.Depth;
}

// By CASE, in the order both passes meet them: the first pass's labels.
std::vector<Labels> Noted;
int32_t CaseCount = 0;

struct OpenCase {
  int32_t Index;
  Labels Seen;
  bool Table = false;
  int32_t Low = 0, Size = 0, TablePos = 0, OutsideJump = 0;
  std::vector<bool> Filled;
  std::vector<std::pair<int64_t, int64_t>> Branch;  // the labels of the branch being read
};
std::vector<OpenCase> Cases;

void Note(OpenCase& c, int64_t low, int64_t high) {
  if (high < low) return;
  if (low < c.Seen.Low) c.Seen.Low = low;
  if (high > c.Seen.High) c.Seen.High = high;
  c.Seen.Count += high - low + 1;
}

// Dense enough that the table is smaller than the chain it replaces.
bool WantTable(const Labels& l) {
  if (l.Count < 4 || l.High < l.Low) return false;
  int64_t size = l.High - l.Low + 1;
  return size <= 1024 && size <= 3 * l.Count;
}

bool InTable() { return OptimizeMore && !Cases.empty() && Cases.back().Table; }

}  // namespace

void ResetCaseTables() {
  CaseCount = 0;
  Cases.clear();
}

// After OptCaseSelector: the selector is in ECX.
void CaseTableStart() {
  if (!OptimizeMore) return;
  if (CaseCount == 0 && Pass == 1) Noted.clear();
  OpenCase c;
  c.Index = CaseCount++;
  c.Seen.Where = TokenPlace();
  if (Pass == 2 && static_cast<size_t>(c.Index) < Noted.size() && Noted[static_cast<size_t>(c.Index)].Where == c.Seen.Where &&
      WantTable(Noted[static_cast<size_t>(c.Index)])) {
    const Labels& l = Noted[static_cast<size_t>(c.Index)];
    c.Table = true;
    c.Low = static_cast<int32_t>(l.Low);
    c.Size = static_cast<int32_t>(l.High - l.Low + 1);
    c.Filled.assign(static_cast<size_t>(c.Size), false);
    opt::ItemCode guard;
    if (c.Low != 0) EmitAluImm(5, CX, c.Low);  // sub ecx,low
    EmitAluImm(7, CX, c.Size - 1);             // cmp ecx,size-1
    c.OutsideJump = CodeSize;
    EmitBytes({0x0F, 0x87, 0x00, 0x00});       // ja outside (unsigned: below low too)
    EmitBytes({0x89, 0xCB,                     // mov bx,cx
               0x01, 0xDB,                     // add bx,bx
               0x2E, 0xFF, 0xA7});             // jmp word cs:[bx+table]
    EmitWord(static_cast<uint16_t>(CodeSize + 2));
    c.TablePos = CodeSize;
    for (int32_t i = 0; i < c.Size; ++i) EmitWord(0);
    PeepholeBarrier();
  }
  Cases.push_back(std::move(c));
}

bool CaseTableLabel(int32_t low, int32_t high) {
  if (!OptimizeMore || Cases.empty()) return false;
  OpenCase& c = Cases.back();
  Note(c, low, high);
  if (!c.Table) return false;
  c.Branch.push_back({low, high});
  return true;
}

bool CaseTableBranchTest() {
  if (!InTable()) return false;
  FlushItems();
  PeepholeBarrier();
  OpenCase& c = Cases.back();
  for (auto [low, high] : c.Branch)
    for (int64_t v = low; v <= high; ++v) {
      size_t i = static_cast<size_t>(v - c.Low);
      // An earlier branch keeps a label given twice, as the chain does.
      if (c.Filled[i]) continue;
      c.Filled[i] = true;
      PatchWord(c.TablePos + 2 * static_cast<int32_t>(i), static_cast<uint16_t>(CodeSize));
    }
  c.Branch.clear();
  return true;
}

bool CaseTableBranchEnd() {
  if (!InTable()) return false;
  FlushItems();
  int32_t p = CodeSize;
  Placeholder();  // the jump past the statement
  PeepholeBarrier();
  // Until another branch follows, this is where no label leads.
  OpenCase& c = Cases.back();
  for (int32_t i = 0; i < c.Size; ++i)
    if (!c.Filled[static_cast<size_t>(i)]) PatchWord(c.TablePos + 2 * i, static_cast<uint16_t>(CodeSize));
  PatchWord(c.OutsideJump + 2, static_cast<uint16_t>(CodeSize - (c.OutsideJump + 4)));
  PushPosition(p);
  return true;
}

void CaseTableEnd() {
  if (!OptimizeMore || Cases.empty()) return;
  OpenCase& c = Cases.back();
  if (Pass == 1) {
    if (Noted.size() <= static_cast<size_t>(c.Index)) Noted.resize(static_cast<size_t>(c.Index) + 1);
    Noted[static_cast<size_t>(c.Index)] = c.Seen;
  }
  Cases.pop_back();
}
