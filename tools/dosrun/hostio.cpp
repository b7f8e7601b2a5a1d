/*
 * Buffers bytes on their way to and from host descriptors. Output gathers until its limit or a
 * flush, unless a sink takes it directly. Input passes through fill(), which peek() and read()
 * call before touching the buffer; end of input, a read error or a timeout sets a flag that stops
 * later refills.
 */
#include "hostio.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace dosrun {

void HostOut::write(const void* data, std::size_t n) {
  if (sink_) return sink_(static_cast<const char*>(data), n);
  buf_.append(static_cast<const char*>(data), n);
  // With a limit of 0 this holds after every write, so nothing stays buffered.
  if (buf_.size() >= limit_) flush();
}

void HostOut::flush() {
  std::size_t done = 0;
  while (done < buf_.size()) {
    ssize_t w = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;  // a closed pipe: DOS output has nowhere to go
    done += static_cast<std::size_t>(w);
  }
  // After a failed write the unsent rest is dropped too, not retried.
  buf_.clear();
}

HostIn::HostIn(int fd) : fd_(fd), tty_(isatty(fd) == 1) {}

bool HostIn::fill() {
  if (pos_ < buf_.size()) return true;
  if (eof_) return false;
  buf_.resize(65536);
  pos_ = 0;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    // A pipe whose writer never writes nor closes would hold the run for
    // ever: wait for it no longer than the time limit.
    if (!tty_ && deadline_) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      // The cast rounds down, so a millisecond is added to reach the deadline: 2.7 ms left gives 2
      // and waits 3.
      int ready = left.count() > 0 ? ::poll(&p, 1, int(std::min<long long>(left.count() + 1, 1 << 30))) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        timedOut_ = eof_ = true;
        buf_.clear();
        return false;
      }
    }
    ssize_t r = ::read(fd_, buf_.data(), buf_.size());
    auto now = std::chrono::steady_clock::now();
    if (tty_) waited_ += now - start;
    start = now;
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      eof_ = true;
      buf_.clear();
      return false;
    }
    buf_.resize(static_cast<std::size_t>(r));
    return true;
  }
}

// The cast keeps byte FFh at 255, distinct from -1.
int HostIn::peek() { return fill() ? static_cast<std::uint8_t>(buf_[pos_]) : -1; }

int HostIn::get() {
  int c = peek();
  if (c >= 0) ++pos_;
  return c;
}

std::size_t HostIn::read(std::uint8_t* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n && fill()) {
    std::size_t k = buf_.size() - pos_;
    if (k > n - got) k = n - got;
    for (std::size_t i = 0; i < k; ++i) out[got + i] = static_cast<std::uint8_t>(buf_[pos_ + i]);
    pos_ += k;
    got += k;
    // Another round could block until the user types a further line.
    if (tty_) break;
  }
  return got;
}

}  // namespace dosrun
