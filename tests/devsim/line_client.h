#pragma once
// The program's side of a simulated line, in plain POSIX: open the terminal like a serial
// port, write requests, read answers with generous limits.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "device/crc.h"

namespace devsim_test {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// A frame as the test expects it on the line, built here rather than by the simulator's
// encoder so that the two can disagree. Explicit length form only.
inline Bytes frameBytes(uint8_t control, uint8_t command, const Bytes& data) {
  // Byte by byte: GCC's optimiser takes range inserts into these small vectors for overflows.
  Bytes frame{0x02, control, command, static_cast<uint8_t>(data.size())};
  for (uint8_t byte : data) frame.push_back(byte);
  const uint16_t crc = device::crcBlock(frame.data() + 1, frame.size() - 1);
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  frame.push_back(0x03);
  return frame;
}
inline Bytes request(uint8_t command, const Bytes& data = {}) { return frameBytes(0xD1, command, data); }
inline Bytes answer(uint8_t command, const Bytes& data) { return frameBytes(0xE1, command, data); }
inline Bytes textData(const std::string& text) {
  Bytes data(text.begin(), text.end());
  data.push_back(0);
  return data;
}

// The two requests as the program sends them.
inline const Bytes kNameRequest{0x02, 0xD1, 0x02, 0x00, 0x5A, 0xF8, 0x03};
inline const Bytes kStatusRequest{0x02, 0xD1, 0x01, 0x01, 0x00, 0x76, 0x5E, 0x03};

class LineClient {
 public:
  explicit LineClient(const std::string& path) {
    // No line settings of our own: the simulator's line must be raw already.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
  }
  ~LineClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  int fd() const { return fd_; }

  void write(const Bytes& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) throw std::runtime_error("write to the line failed");
      done += static_cast<std::size_t>(n);
    }
  }

  // Up to count bytes; fewer only when the limit passes first.
  Bytes read(std::size_t count, std::chrono::milliseconds limit = 5000ms) const {
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
      if (!(pfd.revents & POLLIN)) break;
      uint8_t buffer[512];
      const std::size_t want = std::min(sizeof buffer, count - got.size());
      const ssize_t n = ::read(fd_, buffer, want);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  Bytes exchange(const Bytes& request, std::size_t answerSize, std::chrono::milliseconds limit = 5000ms) const {
    write(request);
    return read(answerSize, limit);
  }

 private:
  int fd_ = -1;
};

}  // namespace devsim_test
