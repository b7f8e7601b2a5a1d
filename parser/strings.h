// String values: joins with "+", comparisons, and the conversions that
// assignments and parameters make between STRING, other zero-ended
// character arrays and CHAR. The work is done by the system unit's string
// routines on temporaries of the block being compiled.
#pragma once
#include <cstdint>

// ARRAY [0..n] OF CHAR, STRING among them.
bool IsStringType(uint8_t type);
// CHAR and its subranges.
bool IsCharType(uint8_t type);

// Temporaries live while one statement runs: a routine's in its frame, the
// program body's in the data segment.
void BeginStringTemps();
void EndStringTemps();
void ReleaseStringTemps();
// The frame bytes that the temporaries of the routine being compiled need
// (known from the first pass; 0 in it).
int32_t StringTempFrameBytes();
// Pushes the address of a new temporary; its number.
int PushNewStringTemp();
void PushStringTemp(int temp);

// Whether the current token, a character literal, is followed by "+" and so
// begins a join rather than standing for a one-character string.
bool CharLiteralJoins();

// The CHAR value on top becomes the address of a one-character string.
void CharToString();

// Join: the left operand (of type left) is on top; makes it a string and
// returns the temporary the join goes into (ownTemp: the left is already
// that temporary, or -1).
int BeginJoin(uint8_t left, int ownTemp);
// After the right operand: joins into the temporary (made now when temp is
// -1) and leaves its address; the temporary.
int EndJoin(uint8_t left, uint8_t right, int temp);

// A relation of two strings, or of a string and a CHAR.
bool IsStringRelation(uint8_t left, uint8_t right);
void CompareStrings(uint8_t op, uint8_t left, uint8_t right);

// Assignment of a string or CHAR value to a string variable of another
// type: cut to fit. The destination's address lies under the source.
bool NeedsStringConversion(uint8_t dest, uint8_t source);
void StoreString(uint8_t dest, uint8_t source);

// A string constant's value: whether one begins here (a string literal or
// constant, or a character followed by "+"), and its parts joined at
// compile time into the data segment (a lone literal keeps its own place).
struct ConstValue;
bool StartsStringConstant();
void ParseStringConstant(ConstValue& c);

// A STRING value parameter's copy in the callee: from its caller's
// address to the local variable.
void CopyStringParameter(int32_t local, int32_t param);
