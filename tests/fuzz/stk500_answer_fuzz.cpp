// Feeds arbitrary answers to the five boot-loader exchanges and holds each to a model of the
// protocol: the request it sends, the result it makes of the answer, the signature it stores,
// and how many answer bytes it reads (a byte too many would belong to the next exchange).
//
// Input: byte 0 picks the exchange, bytes 1-2 the page size (low byte first) of the page
// exchanges, byte 3 the address, the rest is the answer on the line.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "device/comport.h"
#include "firmware/stk500.h"
#include "fuzz_check.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fuzz::check;
constexpr std::size_t kMaxAnswer = 300;
// The longest request (a page write), which the line must take without anyone reading it.
constexpr std::size_t kMaxRequest = 4 + 128 + 1;

// Whatever is there now.
Bytes readAll(int fd) {
  Bytes bytes;
  uint8_t buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

// The program's end of the line with room for a whole request written a byte at a time: a
// socket counts every small write at its full cost and stays writable only while a quarter of
// its room is taken. With that room no request waits for a reader, so the harness needs no
// thread that a busy machine could hold up past the byte time-out.
bool makeRoomForARequest(int fd) {
  const int room = 4 << 20;  // the system caps it at its own limit
  return ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room) == 0;
}

// Whether this system's sockets can hold a whole request written a byte at a time, writable
// throughout; checked once, so that a system with too little room is told, not fuzzed wrongly.
bool requestsFit() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return false;
  bool fits = makeRoomForARequest(fds[0]);
  for (std::size_t i = 0; fits && i < kMaxRequest; ++i) {
    pollfd p{fds[0], POLLOUT, 0};
    const uint8_t byte = 0;
    fits = ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) && ::write(fds[0], &byte, 1) == 1;
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return fits;
}

// What the model expects of an exchange with a fixed-length answer framed by 0x14 .. 0x10:
// the result and the number of answer bytes read.
std::pair<int, std::size_t> framed(const Bytes& answer, std::size_t length) {
  if (answer.size() < length) return {-10 - static_cast<int>(answer.size()), answer.size()};
  if (answer[0] != 0x14) return {-20, length};
  if (answer[length - 1] != 0x10) return {-21, length};
  return {0, length};
}

uint8_t expectedPageByte(const Bytes& image, uint16_t size, std::size_t p) { return p < size ? image[p] : 0xFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned which = data[0] % 5;
  const uint16_t pageSize = static_cast<uint16_t>(data[1] | (data[2] << 8));
  const uint16_t address = static_cast<uint16_t>(data[3] * 0x81);
  const Bytes answer(data + 4, data + std::min(size, 4 + kMaxAnswer));

  static const bool fit = [] {
    if (requestsFit()) return true;
    std::fprintf(stderr, "this system's sockets cannot hold a request of %zu single bytes\n", kMaxRequest);
    return false;
  }();
  check(fit);

  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  check(makeRoomForARequest(fds[0]));
  // The whole answer waits on the line; its end ends every further read at once.
  check(answer.empty() || ::write(fds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size()));
  ::shutdown(fds[1], SHUT_WR);
  device::comPortHandle = fds[0];

  Bytes image(128);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + data[3]);

  int result = 0;
  Bytes request;
  std::pair<int, std::size_t> expected;
  uint8_t signature[3] = {0xAA, 0xAA, 0xAA};
  switch (which) {
    case 0:
      result = firmware::stkReadSignature(&signature[0], &signature[1], &signature[2]);
      request = {0x75, 0x20};
      expected = framed(answer, 5);
      if (expected.first == 0)
        check(signature[0] == answer[1] && signature[1] == answer[2] && signature[2] == answer[3]);
      else
        check(signature[0] == 0xAA && signature[1] == 0xAA && signature[2] == 0xAA);
      break;
    case 1: {
      result = firmware::stkLoadAddress(address);
      const uint16_t word = static_cast<uint16_t>(address >> 1);
      request = {0x55, static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), 0x20};
      expected = framed(answer, 2);
      break;
    }
    case 2:
      result = firmware::stkProgramPage(pageSize, image.data());
      request = {0x64, 0x00, 0x80, 0x46};
      for (std::size_t p = 0; p < 128; ++p) request.push_back(expectedPageByte(image, pageSize, p));
      request.push_back(0x20);
      expected = framed(answer, 2);
      break;
    case 3: {
      result = firmware::stkVerifyPage(pageSize, image.data());
      request = {0x74, 0x00, 0x80, 0x46, 0x20};
      if (answer.empty())
        expected = {-10, 0};
      else if (answer[0] != 0x14)
        expected = {-20, 1};
      else if (answer.size() < 129)
        expected = {-10, answer.size()};
      else if (answer.size() < 130)
        expected = {-11, answer.size()};
      else if (answer[129] != 0x10)
        expected = {-21, 130};
      else {
        bool differs = false;
        for (std::size_t p = 0; p < 128; ++p) differs |= answer[1 + p] != expectedPageByte(image, pageSize, p);
        expected = {differs ? -99 : 0, 130};
      }
      break;
    }
    default:
      result = firmware::stkLeaveProgMode();
      request = {0x51, 0x20};
      expected = framed(answer, 2);
      break;
  }

  // The request lies whole on the line.
  const Bytes sent = readAll(fds[1]);
  check(result == expected.first);
  check(sent == request);
  // Exactly the bytes the exchange was entitled to are gone from the line.
  check(readAll(fds[0]).size() == answer.size() - expected.second);
  ::close(fds[0]);
  ::close(fds[1]);
  device::comPortHandle = platform::kInvalidSerialHandle;
  return 0;
}
