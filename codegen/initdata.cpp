// The data images of initialised variables.
#include <cstring>
#include <vector>

#include "codegen/buffers.h"
#include "source/diagnostics.h"

namespace {

// The value is built here, apart from DataBuffer, because its literals may be appended there
// meanwhile.
std::vector<uint8_t> Image;
int32_t DataMark = 0;  // DataSize before the value's literals

}  // namespace

void BeginInitialData(int64_t size) {
  if (DataSize + size > MaxStringData) CompileError("Maximum global data size exceeded");
  // Bytes that no later call fills stay zero.
  Image.assign(static_cast<size_t>(size), 0);
  DataMark = DataSize;
}

void InitialScalar(int64_t offset, int size, int32_t value) {
  // Low byte first: value 0x1234 with size 2 stores 0x34, then 0x12.
  for (int i = 0; i < size; ++i)
    Image[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void InitialChars(int64_t offset, int32_t strAddress, int32_t length) {
  std::memcpy(Image.data() + offset, DataBuffer + strAddress, static_cast<size_t>(length));
}

int32_t EndInitialData() {
  // Drops everything appended to DataBuffer since BeginInitialData; the image overwrites it, so
  // InitialChars must have copied the characters before this.
  DataSize = DataMark;
  if (DataSize + static_cast<int64_t>(Image.size()) > MaxStringData)
    CompileError("Maximum global data size exceeded");
  std::memcpy(DataBuffer + DataSize, Image.data(), Image.size());
  int32_t at = DataSize;
  DataSize += static_cast<int32_t>(Image.size());
  return at;
}
