#pragma once
// ICMP echo and IPv4 name resolution.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Asked now and then by a wait that may take long: true ends it early, as a failure.
using StopCheck = std::function<bool()>;

// Resolves a host name or a dotted IPv4 address (taken as it stands, without a reverse
// look-up) to an IPv4 address in host byte order. False when nothing is found within
// timeoutMs (a name server that does not answer costs no more than that) or stop said so.
bool resolveIPv4(const std::string& host, uint32_t& address, uint32_t timeoutMs, const StopCheck& stop = {});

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
  // Returns 0 and the round-trip time when it was answered, a non-zero status otherwise (also
  // when stop ended the wait).
  int sendEcho(uint32_t address, uint8_t timeToLive, uint32_t timeoutMs, uint32_t& roundTripMs,
               const StopCheck& stop = {});

 private:
  IcmpEndpoint(int socket, bool raw) : socket_(socket), raw_(raw) {}
  int socket_;
  bool raw_;
  uint16_t sequence_ = 0;
};

}  // namespace platform
