// Run-time checks (-C): the check operations, the shared failure routines
// they call, the INT 0 take-over and the line table through which a failure
// names the statement's file and line.
#pragma once
#include <cstdint>

// Whether checks are emitted here: -C on the command line and not switched
// off by {$C-} in the source.
bool ChecksActive();
// {$C+} and {$C-}: switch the checks on or off from here on.
void SetChecksSwitch(bool on);

// Records that the code emitted from here on belongs to the statement that
// starts at line of source file depth (an entry of the source stack).
void MarkPosition(int32_t line, int depth);

// Each check works on the 32-bit slot on top of the run-time stack and
// leaves it, and every register but EAX, as it was.
void CheckRange(int32_t low, int32_t high);  // 201 unless low <= value <= high
// index, high -> index: 201 unless 0 <= index <= high (an open array's index).
void CheckIndexAgainst();
// A store that an operation or a routine makes through the far pointer on
// top (INC, DEC, READ): KeepAddress copies the pointer beneath the
// slotsAbove (0 to 2) slots under it, ECX and EDX lost; after the store,
// CheckStoredRange pops the copy and fails with 201 unless the 4-byte value
// there lies in the range (ES, SI lost).
void KeepAddress(int slotsAbove);
// size 1 or 2: an enumeration's value, loaded without sign.
void CheckStoredRange(int32_t low, int32_t high, int size = 4);
void CheckNil();                             // 204 for a NIL pointer
void CheckDivisor();                         // 200 for a zero divisor
// 201 unless the FOR counter's bounds fit its subrange, when the loop runs:
// the counter holds the initial value and the final value is on the stack.
void CheckForRange(int32_t address, uint8_t scope, uint8_t counterType, bool downto, int32_t low,
                   int32_t high);
void CheckStack(int32_t frameBytes);         // 202, at a routine's entry (AX is lost)
// After DOS's free: 204 unless the pointer had offset 0 and DOS took the block.
void CheckDisposeOffset();
void CheckDisposeResult();
// The jump that NEW takes when DOS has no memory: a failure 203 here.
void HeapFailCall();

// Emitted code that ends the program: vector 0 gets its old value first.
void RestoreVectorCall();
// Before INTR n: for the DOS exit functions (INT 20h; INT 21h with AH 0 or
// 4Ch) vector 0 gets its old value first.
void IntrExitCheck(uint8_t n);

struct IdentEntry;

// Program start under -C: takes over INT 0.
void ChecksPrologue();
// The routine that reports a failed check, (N, code address): it writes the
// message and ends the program.
void SetCheckReporter(const IdentEntry* routine);
// Calls of routine from arrive at routine to instead (pass 2).
void RedirectRoutine(const IdentEntry* from, const IdentEntry* to);
// Program end under -C, after the exit and before the code is padded: the
// failure routines, the INT 0 handler and the line table.
void ChecksEpilogue();
