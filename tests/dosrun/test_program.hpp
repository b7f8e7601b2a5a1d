// The test program most runner tests build: its data shares the code
// segment, so labels address both.
#pragma once
#include <functional>

#include "mz_image.hpp"

namespace mz {

using Body = std::function<void(Asm&)>;

inline Image program(const Body& body) {
  Asm a;
  a.dsFromCs();
  body(a);
  return image(a);
}

}  // namespace mz
