// -g: what a debugger and a profiler need to know of the program, gathered
// in pass 2 while the code is emitted and written beside the executable as
// JSON (docs/debugging.md). Nothing here emits or changes a byte.
#pragma once
#include <cstdint>
#include <string>

struct IdentEntry;

// -g on the command line.
extern bool DebugInfoWanted;

// Before each pass: nothing recorded.
void ResetDebugInfo();
// The statement that starts at line of source stack entry depth begins at
// the current code position.
void DebugStatement(int32_t line, int depth);
// A block: its start (before the declarations' jump), the point where its
// frame is set up, the start of its clean-up and its end. routine is null
// for the program block.
void DebugBlockStart(const IdentEntry* routine, int32_t line, int depth);
void DebugBlockFrame();
void DebugBlockEpilogue();
// -C: the code that a failed check jumps to, with the error number in AX
// and the failing code address in BX.
void DebugCheckFailure();
// At the end of a block, while its names are still declared.
void DebugBlockEnd(const IdentEntry* routine);
// The JSON text of everything recorded; false when the file cannot be written.
bool WriteDebugInfo(const std::string& path, const std::string& executable);
