// Temporaries: set values and WITH addresses that a statement keeps while
// it runs. The program body's lie in the data segment after the global
// variables; a routine's lie in its frame below its locals, which pass 2
// reserves by the size that pass 1 measured (both passes compile the same
// text, so they take the same temporaries).
#include <algorithm>
#include <map>
#include <utility>

#include "source/compilation.h"
#include "parser/parser.h"
#include "parser/strings.h"
#include "source/diagnostics.h"
#include "symbols/idents.h"
#include "symbols/scope.h"

namespace {

TempArea Area;                       // of the block being compiled
std::map<uint8_t, int32_t> Measured;  // pass 1: routine block -> bytes of its temporaries
// The program body's temporaries by their place and size in the area: each
// a global variable of its own, made on first use, since the string
// temporaries are made among them.
std::map<std::pair<int32_t, int32_t>, int32_t> BodyTemps;

}  // namespace

int32_t AllocateTemp(int32_t size, uint8_t& scope) {
  int32_t at = Area.Top;
  Area.Top += size;
  Area.Peak = std::max(Area.Peak, Area.Top);
  if (BlockStackTop == 1) {
    scope = GlobalScope;
    auto [it, made] = BodyTemps.try_emplace({at, size}, 0);
    if (made) {
      it->second = static_cast<int32_t>(GlobalDataBase + GlobalDataSize);
      GlobalDataSize += size;
      if (GlobalDataBase + GlobalDataSize > 65536) CompileError("Maximum global data size exceeded");
    }
    return it->second;
  }
  // Below the locals and the string temporaries.
  scope = LocalScope;
  int64_t above = LocalDataSize + StringTempFrameBytes();
  if (above + Area.Peak > 65536) CompileError("Maximum local data size exceeded");
  return static_cast<int32_t>(-(above + at + size));
}

TempScope::TempScope() : mark_(Area.Top) {}
TempScope::~TempScope() { Area.Top = mark_; }

int32_t RoutineTempBytes(uint8_t block) {
  if (Pass != 2) return 0;
  auto it = Measured.find(block);
  return it == Measured.end() ? 0 : it->second;
}

void BeginBlockTemps(TempArea& saved) {
  if (Pass == 1 && BlockStackTop == 1) Measured.clear();
  if (BlockStackTop == 1) BodyTemps.clear();
  saved = Area;
  Area = TempArea();
}

void EndBlockTemps(const TempArea& saved, uint8_t block) {
  if (Pass == 1 && Area.Peak > 0) Measured[block] = Area.Peak;
  Area = saved;
}
