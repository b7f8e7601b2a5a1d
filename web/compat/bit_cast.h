// Forced into every source of the WebAssembly build (-include): the C++
// library of Debian's emscripten predates std::bit_cast, which the compiler
// uses for the bits of REAL values. The builtin is clang's own and gives the
// same bits.
#pragma once
#include <bit>
#include <type_traits>
#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
