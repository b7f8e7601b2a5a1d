// PNG files through libpng, for screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dosrun {

// Encodes an 8-bit RGB image (width * height * 3 bytes, rows top down) as
// the bytes of a PNG file.  Returns an empty string, or why it failed.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb, std::vector<std::uint8_t>& png);

}  // namespace dosrun
