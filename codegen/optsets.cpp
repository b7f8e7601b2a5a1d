// -O form of the IN test: the element in a register, the set as a memory
// operand, and the answer in the carry flag, which an IF tests directly.
#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/peephole.h"
#include "codegen/sets.h"

using namespace opt;

void OptSetIn(int32_t low, int32_t count, int32_t adjust) {
  ItemCode guard;
  EnsureItems(2, 0);
  MakeAddr(0, 2);
  ToReg(1, ValueRegs, 2);
  uint8_t r = At(1).Reg;
  if (low != 0) EmitAluImm(5, r, low);  // sub r32,low
  EmitAluImm(7, r, count);              // cmp r32,count: CF when it lies in the map
  EmitBytes({0x73, 0x00});              // jae past the BT, CF clear
  int32_t jump = CodeSize - 1;
  if (adjust != 0) {
    if (FitsInt8(adjust)) EmitBytes({0x83, static_cast<uint8_t>(0xC0 + r), static_cast<uint8_t>(adjust)});
    else {
      EmitBytes({0x81, static_cast<uint8_t>(0xC0 + r)});  // add r16,adjust
      EmitWord(static_cast<uint16_t>(adjust));
    }
  }
  EmitMemOp(false, {0x0F, 0xA3}, r, At(0).Op);  // bt [set],r16
  PatchByte(jump, static_cast<uint8_t>(CodeSize - jump - 1));
  PeepholeBarrier();
  Drop(2);
  Item it;
  it.Mode = CondItem;
  it.Cc = 0x2;  // below: the carry
  PushItem(it);
}
