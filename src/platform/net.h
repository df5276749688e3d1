#pragma once
// ICMP echo and IPv4 name resolution.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Resolves a host name or a dotted IPv4 address (taken as it stands, without a reverse
// look-up) to an IPv4 address in host byte order. False when nothing is found.
bool resolveIPv4(const std::string& host, uint32_t& address);

// An open ICMP echo endpoint: an unprivileged datagram socket, or a raw one where the system
// refuses the former but the process holds the privilege for the latter.
class IcmpEndpoint {
 public:
  // Null when the system offers no ICMP echo to this process.
  static std::unique_ptr<IcmpEndpoint> open();
  ~IcmpEndpoint();
  IcmpEndpoint(const IcmpEndpoint&) = delete;
  IcmpEndpoint& operator=(const IcmpEndpoint&) = delete;

  // Sends one echo request without payload with the given time-to-live and waits for its reply.
  // Returns 0 and the round-trip time when it was answered, a non-zero status otherwise.
  int sendEcho(uint32_t address, uint8_t timeToLive, uint32_t timeoutMs, uint32_t& roundTripMs);

 private:
  IcmpEndpoint(int socket, bool raw) : socket_(socket), raw_(raw) {}
  int socket_;
  bool raw_;
  uint16_t sequence_ = 0;
};

}  // namespace platform
