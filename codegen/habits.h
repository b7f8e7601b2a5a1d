// Operations for the built-ins and string expressions that DOS Pascal
// programs expect. None has an optimised form: under -O each flushes the
// pending operands first and then emits its plain sequence.
#pragma once
#include <cstdint>

// far pointer, value -> nothing: adds (or subtracts) the value to the 1-, 2-
// or 4-byte variable in place (INC(v, n), DEC(v, n)).
void AddToVariable(bool subtract, int size);
// REAL -> REAL in place: the integer part, truncated toward zero (INT), or
// what is left after it (FRAC).
void RealIntegerPart(bool fraction);
// CHAR -> CHAR in place: 'a'..'z' become 'A'..'Z' (UPCASE).
void UpcaseChar();
// value -> value: the two bytes of the low word exchanged, widened again
// with or without sign (SWAP).
void SwapBytes(bool signExtend);
// a, b -> b, a: the two top slots exchanged.
void SwapSlots();
