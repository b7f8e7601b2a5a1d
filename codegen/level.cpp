#include "codegen/level.h"

#include "codegen/items.h"
#include "codegen/ops.h"
#include "codegen/peephole.h"
#include "source/diagnostics.h"

CodeLevel CurrentCodeLevel() { return OptimizeMore ? Opt2Level : OptimizeCode ? OptLevel : PlainLevel; }

void SetCodeLevel(CodeLevel level) {
  if (level == CurrentCodeLevel()) return;
  if (ItemsPending()) CompileError("Internal fault: items pending at a change of code level");
  PeepholeForget();
  OptimizeCode = level >= OptLevel;
  OptimizeMore = level == Opt2Level;
  // A plain program's first routine of -O: the optimiser's cells go here.
  if (OptimizeCode && !ItemsReady()) ResetItems();
}
