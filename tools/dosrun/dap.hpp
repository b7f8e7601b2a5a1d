// The Debug Adapter Protocol: its framing (a Content-Length header, then
// a JSON body) and the session that drives the debugger for an editor.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "machine.hpp"

namespace dosrun {

// Splits a byte stream into messages; fed in pieces of any size.
class DapParser {
 public:
  struct Message {
    std::optional<nlohmann::json> body;  // none: the error says why
    std::string error;
  };
  void feed(const char* data, std::size_t n) { buf_.append(data, n); }
  // The next complete message or error; none while more input is needed.
  std::optional<Message> next();
  // At the end of input: an error for a message left unfinished.
  std::optional<Message> finish();

 private:
  std::string buf_;
  bool broken_ = false;  // after a bad header: everything up to the next header is skipped
};

// The text of one framed message.
std::string dapFrame(const nlohmann::json& body);

// Runs a session on standard input and output, or on one connection to
// port (when above 0) on 127.0.0.1; base holds the command line's options.
int serveDebugAdapter(const Options& base, long port);

}  // namespace dosrun
