// Checks a screenshot from dosrun --screenshot against expectations:
//
//   shotcheck FILE.png            prints the picture's size and checksum
//   shotcheck FILE.png EXPECT     compares; exit status 1 on a difference
//
// EXPECT has one expectation a line ('#' starts a comment):
//   size W H          the picture is W x H pixels
//   crc32 HEX         zlib's CRC-32 of the RGB bytes, rows top down
//   pixel X Y RRGGBB  the colour at (X, Y)
//   count RRGGBB N    N pixels have that colour
// Each difference prints one line with what the picture holds instead.
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned long at(unsigned x, unsigned y) const {
    const unsigned char* p = &rgb[(std::size_t(y) * width + x) * 3];
    return (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
  }
};

bool load(const char* path, Picture& pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "shotcheck: %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "shotcheck: %s: %s\n", path, image.message);
    return false;
  }
  pic.width = image.width;
  pic.height = image.height;
  return true;
}

unsigned long crc(const Picture& pic) {
  return crc32(crc32(0, nullptr, 0), pic.rgb.data(), uInt(pic.rgb.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: shotcheck FILE.png [EXPECTATIONS]\n");
    return 2;
  }
  Picture pic;
  if (!load(argv[1], pic)) return 2;
  if (argc == 2) {
    std::printf("size %u %u\ncrc32 %08lx\n", pic.width, pic.height, crc(pic));
    return 0;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "shotcheck: cannot read %s\n", argv[2]);
    return 2;
  }
  std::map<unsigned long, unsigned long> counts;
  for (unsigned y = 0; y < pic.height; ++y)
    for (unsigned x = 0; x < pic.width; ++x) ++counts[pic.at(x, y)];
  int failed = 0, line = 0;
  for (std::string text; std::getline(in, text);) {
    ++line;
    std::istringstream words(text.substr(0, text.find('#')));
    std::string what;
    if (!(words >> what)) continue;
    unsigned a = 0, b = 0;
    unsigned long colour = 0, n = 0;
    bool ok = true;
    std::string got;
    char buf[64];
    if (what == "size" && words >> a >> b) {
      ok = a == pic.width && b == pic.height;
      std::snprintf(buf, sizeof buf, "size %u %u", pic.width, pic.height);
    } else if (what == "crc32" && words >> std::hex >> colour) {
      ok = colour == crc(pic);
      std::snprintf(buf, sizeof buf, "crc32 %08lx", crc(pic));
    } else if (what == "pixel" && words >> a >> b >> std::hex >> colour) {
      if (a >= pic.width || b >= pic.height) {
        std::snprintf(buf, sizeof buf, "no pixel %u %u", a, b);
        ok = false;
      } else {
        ok = pic.at(a, b) == colour;
        std::snprintf(buf, sizeof buf, "pixel %u %u %06lx", a, b, pic.at(a, b));
      }
    } else if (what == "count" && words >> std::hex >> colour >> std::dec >> n) {
      ok = counts[colour] == n;
      std::snprintf(buf, sizeof buf, "count %06lx %lu", colour, counts[colour]);
    } else {
      std::fprintf(stderr, "shotcheck: %s(%d): cannot read: %s\n", argv[2], line, text.c_str());
      return 2;
    }
    if (!ok) {
      std::printf("%s(%d): expected %s, found %s\n", argv[2], line, text.c_str(), buf);
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
