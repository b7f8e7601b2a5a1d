// libFuzzer target: arbitrary bytes, in arbitrary pieces, through the
// reader of dosrun --debug. Every message it gives is either a JSON object
// or an error that says why, and it never reads past what it was fed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dap.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dosrun::DapParser p;
  // The first byte picks the size of the pieces, as a pipe may cut them.
  std::size_t piece = size ? 1 + data[0] % 64 : 1;
  auto check = [](const dosrun::DapParser::Message& m) {
    if (m.body.has_value() == !m.error.empty()) std::abort();
    if (m.body && !m.body->is_object()) std::abort();
  };
  for (std::size_t i = size ? 1 : 0; i < size; i += piece) {
    p.feed(reinterpret_cast<const char*>(data) + i, std::min(piece, size - i));
    while (auto m = p.next()) check(*m);
  }
  if (auto m = p.finish()) check(*m);
  return 0;
}
