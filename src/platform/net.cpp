/*
 * Resolves IPv4 names with a bounded wait and sends ICMP echo requests; both waits check a
 * StopCheck in short slices, so a caller can end them early. resolveIPv4 hands the blocking
 * resolver to a detached thread that shares a LookUp with it through a shared_ptr, then waits on
 * that LookUp's condition variable until the deadline. IcmpEndpoint::open picks a datagram or a
 * raw socket. sendEcho builds an 8-byte echo request, sends it, and skips incoming packets until
 * one matches its source, type, sequence and, on raw sockets, identifier, or the deadline passes.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {
namespace {

enum EchoStatus { kAnswered = 0, kSendFailed = 1, kTimedOut = 11010 };

using Clock = std::chrono::steady_clock;
// How long a wait that can be stopped blocks at a time.
constexpr auto kStopSlice = std::chrono::milliseconds(20);

// A name look-up that may outlive its asker: the resolver has no time-out of its own, so it runs
// on a thread of its own, which frees this when it is done.
struct LookUp {
  // Guards every field below; the waiter reads found and address only after it has seen finished
  // under this lock.
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool found = false;
  uint32_t address = 0;
};

void lookUp(const std::shared_ptr<LookUp>& state, const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // The AF_INET hint makes ai_addr a sockaddr_in, so the cast below holds; only the first result
  // is used.
  const bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found;
  uint32_t address = 0;
  if (ok) address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  if (found) freeaddrinfo(found);
  std::lock_guard lock(state->mutex);
  state->finished = true;
  state->found = ok;
  state->address = address;
  state->done.notify_all();
}

uint16_t internetChecksum(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  // Sums big-endian 16-bit words; an odd last byte counts as a word with a zero low byte. The
  // carries are then folded back, e.g. 0x12345 becomes 0x2346.
  for (size_t i = 0; i + 1 < length; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (length % 2) sum += static_cast<uint32_t>(data[length - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  // Computed while bytes 2 and 3 are zero, so the packet with this value written in sums to
  // 0xFFFF.
  return static_cast<uint16_t>(~sum);
}

}  // namespace

bool resolveIPv4(const std::string& host, uint32_t& address, uint32_t timeoutMs, const StopCheck& stop) {
  in_addr numeric{};
  // Dotted addresses need no resolver and no thread.
  if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
    address = ntohl(numeric.s_addr);
    return true;
  }
  auto state = std::make_shared<LookUp>();
  try {
    // The thread keeps its own copy of the shared_ptr, so the LookUp outlives a caller that gave
    // up; a late result lands in state nobody reads.
    std::thread(lookUp, state, host).detach();
  } catch (...) {
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(state->mutex);
  while (!state->finished) {
    const auto now = Clock::now();
    if (now >= deadline || (stop && stop())) return false;
    // Sleeps at most 20 ms at a time, so stop is asked about fifty times a second. The loop
    // re-checks finished after spurious wake-ups.
    state->done.wait_for(lock, std::min<Clock::duration>(deadline - now, kStopSlice));
  }
  if (!state->found) return false;
  address = state->address;
  return true;
}

std::unique_ptr<IcmpEndpoint> IcmpEndpoint::open() {
  // The datagram socket needs no privilege; the raw flag makes sendEcho strip the IP header and
  // check the identifier.
  int socket_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (socket_fd >= 0) return std::unique_ptr<IcmpEndpoint>(new IcmpEndpoint(socket_fd, false));
  socket_fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (socket_fd >= 0) return std::unique_ptr<IcmpEndpoint>(new IcmpEndpoint(socket_fd, true));
  return nullptr;
}

IcmpEndpoint::~IcmpEndpoint() { close(socket_); }

int IcmpEndpoint::sendEcho(uint32_t address, uint8_t timeToLive, uint32_t timeoutMs, uint32_t& roundTripMs,
                           const StopCheck& stop) {
  int ttl = timeToLive;
  setsockopt(socket_, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);

  // The kernel fills in the identifier of a datagram socket; a raw socket uses the process id.
  const uint16_t identifier = static_cast<uint16_t>(getpid());
  // Wraps from 65535 to 0; a reply to an earlier, timed-out request carries another sequence and
  // is skipped.
  const uint16_t sequence = ++sequence_;
  uint8_t request[8] = {ICMP_ECHO, 0, 0, 0, static_cast<uint8_t>(identifier >> 8), static_cast<uint8_t>(identifier),
                        static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence)};
  uint16_t checksum = internetChecksum(request, sizeof request);
  request[2] = static_cast<uint8_t>(checksum >> 8);
  request[3] = static_cast<uint8_t>(checksum);

  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(address);
  // Taken before sendto, so the round trip includes the send.
  const auto started = std::chrono::steady_clock::now();
  if (sendto(socket_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target), sizeof target) !=
      static_cast<ssize_t>(sizeof request))
    return kSendFailed;

  const auto deadline = started + std::chrono::milliseconds(timeoutMs);
  while (true) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline || (stop && stop())) return kTimedOut;
    pollfd waiting{socket_, POLLIN, 0};
    // The extra millisecond offsets the truncation: with 0.4 ms left, poll would otherwise get 0
    // and spin.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    if (stop) left = std::min<std::chrono::milliseconds>(left, kStopSlice);
    int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // Any other poll failure is reported as a time-out.
    if (ready < 0) return kTimedOut;
    if (ready == 0) continue;

    uint8_t reply[1500];
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    ssize_t got = recvfrom(socket_, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    // Packets from other hosts are skipped, and the wait goes on to the deadline.
    if (got <= 0 || ntohl(from.sin_addr.s_addr) != address) continue;
    const uint8_t* icmp = reply;
    ssize_t icmp_length = got;
    if (raw_) {
      // A raw socket hands over the IP header too.
      size_t header = static_cast<size_t>(reply[0] & 0x0F) * 4;
      if (got < static_cast<ssize_t>(header + 8)) continue;
      icmp = reply + header;
      icmp_length = got - static_cast<ssize_t>(header);
    }
    if (icmp_length < 8 || icmp[0] != ICMP_ECHOREPLY) continue;
    if ((icmp[6] << 8 | icmp[7]) != sequence) continue;
    // On a datagram socket the identifier is not checked, since it is not getpid there.
    if (raw_ && (icmp[4] << 8 | icmp[5]) != identifier) continue;
    // Truncated to whole milliseconds, so a sub-millisecond reply reports 0.
    roundTripMs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    return kAnswered;
  }
}

}  // namespace platform
