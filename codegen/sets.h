// Set code that is emitted in place: the IN test and the inclusion of one
// computed element. A set is a bit map of bytes in memory, reached through
// the far pointer on the stack; the operations that walk whole sets are
// routines of the system unit.
#pragma once
#include <cstdint>

// value, set pointer -> Boolean: whether value - low < count (unsigned) and
// bit value - low + adjust of the map is set.
void SetIn(int32_t low, int32_t count, int32_t adjust);
// The same under -O (codegen/optsets.cpp): the answer is a condition.
void OptSetIn(int32_t low, int32_t count, int32_t adjust);
// set pointer, value -> nothing: sets bit value - low of the map when
// value - low < count (unsigned); any other value is left out.
void SetInclude(int32_t low, int32_t count);

// The operations of two sets whose bit maps have the same bytes, in place:
// left pointer, right pointer -> nothing; the bytes of left + right (op
// "+"), left - right ("-") or left * right ("*") go to the count bytes at
// address in scope (a temporary of the current frame or the data segment).
void SetCombine(uint8_t op, int32_t count, int32_t address, uint8_t scope);
// left pointer, right pointer -> Boolean: left = right, <>, <= (a subset)
// or >= of the count bytes there.
void SetCompare(uint8_t op, int32_t count);

// The set at the stack slot depth (0: the top, 1: the one beneath) becomes
// a copy in the temporary at address (scope) that stores the bytes
// toLow..toHigh of the bit map, taken from the set's own bytes
// fromLow..fromHigh (zeros where it has none); the first and last of them
// are ANDed with firstMask and lastMask.
void SetResize(int depth, int32_t fromLow, int32_t fromHigh, int32_t toLow, int32_t toHigh,
               int32_t address, uint8_t scope, uint8_t firstMask, uint8_t lastMask);
// destination pointer, source pointer -> nothing: the same into the
// destination.
void SetStoreResized(int32_t fromLow, int32_t fromHigh, int32_t toLow, int32_t toHigh,
                     uint8_t firstMask, uint8_t lastMask);
