#include "codegen/sets.h"

#include "codegen/emit.h"
#include "codegen/ops.h"
#include "source/compilation.h"

namespace {

// sub eax,low (when not 0); cmp eax,count: CF is set when the value lies
// in the map.
void CompareElement(int32_t low, int32_t count) {
  if (low != 0) {
    EmitBytes({0x66, 0x2D});
    EmitDword(static_cast<uint32_t>(low));
  }
  EmitBytes({0x66, 0x3D});
  EmitDword(static_cast<uint32_t>(count));
}

}  // namespace

void SetIn(int32_t low, int32_t count, int32_t adjust) {
  if (OptimizeCode) return OptSetIn(low, count, adjust);
  FlushItems();
  EmitBytes({0x5E, 0x07, 0x66, 0x58});  // pop si; pop es; pop eax
  CompareElement(low, count);
  // jae to the SBB, which then gives 0 since CF is clear; else BT leaves
  // the bit in CF.
  EmitBytes({0x73, static_cast<uint8_t>(adjust != 0 ? 7 : 4)});
  if (adjust != 0) {
    EmitByte(0x05);  // add ax,adjust
    EmitWord(static_cast<uint16_t>(adjust));
  }
  EmitBytes({0x26, 0x0F, 0xA3, 0x04,   // bt es:[si],ax
             0x66, 0x19, 0xC0,         // sbb eax,eax: -1 or 0
             0x66, 0x50});
}

void SetInclude(int32_t low, int32_t count) {
  FlushItems();
  EmitBytes({0x66, 0x58, 0x5E, 0x07});  // pop eax; pop si; pop es
  CompareElement(low, count);
  EmitBytes({0x73, 0x04, 0x26, 0x0F, 0xAB, 0x04});  // jae past; bts es:[si],ax
}
