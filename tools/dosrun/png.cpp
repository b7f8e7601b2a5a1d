/*
 * Encodes an RGB image with libpng's simplified API in two passes, one to learn the size and one
 * to write, and returns libpng's message on failure.
 */
#include "png.hpp"

#include <png.h>

namespace dosrun {

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb, std::vector<std::uint8_t>& png) {
  // In memory: libpng's own file writer removes the file it fails on.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // A null buffer makes libpng store the needed size; stride 0 means rows without padding.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    png.resize(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
      png.resize(size);
      return {};
    }
  }
  std::string why = image.message;
  png_image_free(&image);
  return why.empty() ? "libpng failed" : why;
}

}  // namespace dosrun
