// PNG files through libpng, for screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dosrun {

// Writes an 8-bit RGB image (width * height * 3 bytes, rows top down).
// Returns an empty string, or why the file could not be written.
std::string writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace dosrun
