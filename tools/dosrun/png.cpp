/*
 * Passes a finished RGB buffer to libpng's one-call writer and turns its outcome into a string.
 */
#include "png.hpp"

#include <png.h>

namespace dosrun {

std::string writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 means rows packed without padding.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return why.empty() ? "libpng failed" : why;
  }
  return {};
}

}  // namespace dosrun
