// Byte streams of the host: the runner's standard input, output and error.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dosrun {

// Buffered writer; callers flush it before anything else reaches the
// terminal so that output keeps its order.
class HostOut {
 public:
  explicit HostOut(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}
  ~HostOut() { flush(); }
  HostOut(const HostOut&) = delete;
  HostOut& operator=(const HostOut&) = delete;
  void write(const void* data, std::size_t n);
  void put(char c) { write(&c, 1); }
  void flush();
  // Sends every write there at once instead of to the descriptor.
  void redirect(std::function<void(const char*, std::size_t)> sink) { sink_ = std::move(sink); }

 private:
  std::function<void(const char*, std::size_t)> sink_;
  int fd_;
  std::size_t limit_;
  std::string buf_;
};

// Reader with one byte of look-ahead, for the console functions that peek.
class HostIn {
 public:
  explicit HostIn(int fd);
  int peek();  // next byte or -1 at end of input
  int get();
  // Reads up to n bytes: from a terminal one line's worth, otherwise until n
  // or end of input, as a redirected DOS read does.
  std::size_t read(std::uint8_t* out, std::size_t n);
  bool interactive() const { return tty_; }
  // Time spent waiting for a terminal, which the run's time limit leaves out.
  std::chrono::steady_clock::duration waited() const { return waited_; }
  // Input that is not a terminal is waited for until `at` at most; then it
  // reads as ended, and timedOut() says so.
  void deadline(std::chrono::steady_clock::time_point at) { deadline_ = at; }
  bool timedOut() const { return timedOut_; }

 private:
  bool fill();
  int fd_;
  bool tty_;
  bool eof_ = false;
  std::string buf_;
  std::size_t pos_ = 0;
  std::chrono::steady_clock::duration waited_{};
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool timedOut_ = false;
};

}  // namespace dosrun
