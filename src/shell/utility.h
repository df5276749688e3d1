#pragma once
// Small shared functions: ICMP echo, the internet check, the PC identifier and the bilingual
// boxes of the program's fixed situations.

#include <cstdint>
#include <string>

#include "platform/net.h"

namespace shell {

// Mean round-trip time in ms over the answered echoes, or -1. address (when given) receives the
// target's dotted address when at least one echo was answered, else stays empty. The name's
// look-up counts within the first echo's time-out; stop, when given, ends every wait early.
int pingHost(const std::string& host, unsigned echoCount, uint32_t timeoutMs, std::string* address = nullptr,
             const platform::StopCheck& stop = {});
// 2 when the maker's web host answers, 1 when only the public one does, 0 when neither; the
// hosts are the settings'. An end of the program breaks the check off (0).
int internetCheck();
// The same with the hosts given (read from the settings on the GUI thread) and a stop.
int internetCheck(const std::string& makerHost, const std::string& publicHost, const platform::StopCheck& stop);
// A 32-bit identifier of the PC from the system drive's volume serial; 0 when unreadable.
uint32_t pcIdentifier();
// The identifier from a volume serial.
uint32_t pcIdentifierOf(uint32_t volumeSerial);

void msgNoInternet();
void msgFirewallBlocked();
void msgNoUserGuide();
void msgNoTeamViewer();
void msgNoUsbDriver();
void msgProgramPartMissing();
// 1 for Yes, 0 for No.
int askExpressInstall();

}  // namespace shell
