// -O2: an element's index register taken again by a later element of the
// same statement (a[j] and a[j + 1], or the source and the target of
// a[j] := a[j] + 1). A register may then be held by several items; every
// operation that writes a register an item holds in place first makes sure
// no other item holds it too.
#pragma once
#include <cstdint>

#include "codegen/itemcore.h"

namespace opt {

// IndexArray has loaded the variable `var` (a MemItem at a fixed address)
// into r and scaled it by `scale`.
void NoteIndexReg(uint8_t r, const Item& var, int64_t scale);
// r is written: what it held is no longer known.
void ForgetIndexReg(uint8_t r);
// A store, a call, a flush, a label: nothing is known.
void ForgetIndexRegs();
// A register of `allowed` that an item still holds and that holds `var`
// times `scale`; -1 when there is none.
int ReusableIndexReg(const Item& var, int64_t scale, uint16_t allowed);
// The registers that more than one item holds.
uint16_t SharedRegs();
// -O2, when an index register of `wanted` is short: an address in this
// routine's frame that SI indexes beneath the top k (an element target,
// say) moves to BX when BX is free: lea bx,[bp+si+disp], the address then
// ss:[bx].
bool MoveFrameAddressToBX(uint16_t wanted, int k);

}  // namespace opt
