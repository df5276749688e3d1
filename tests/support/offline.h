#pragma once
// Tests reach no host outside this machine: the maker's FTP server is a closed loopback port
// and both hosts of the internet check are blank (which fails at once, without traffic). A test
// that needs a peer sets its own values and calls this again when it is done.

#include <stdlib.h>

namespace testsupport {

inline constexpr const char* kClosedFtpHost = "127.0.0.1:1";

inline void stayOffline() {
  setenv("TAMPORA_FTP_HOST", kClosedFtpHost, 1);
  setenv("TAMPORA_MAKER_WEB_HOST", " ", 1);
  setenv("TAMPORA_PUBLIC_WEB_HOST", " ", 1);
}

}  // namespace testsupport
