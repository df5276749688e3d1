#pragma once
// Values the program is built with that a site may need to change: the hosts of the internet
// check and, later, accounts and passwords. Each has its built-in default and can be replaced by
// an environment variable; secrets among them are never logged or shown.

#include <string>

namespace settings {

enum class Setting {
  MakerWebHost,   // the maker's web host, pinged first by the internet check
  PublicWebHost,  // a widely reachable web host, pinged second
  ArchivePassword,  // secret: the password of the firmware archives
  CounterResetPassword,  // secret: what resets the total counter
  FtpHost,  // the maker's FTP server: host, or host:port (21 when no port is given)
  UpdateFtpUser,  // secret: the update thread's login name (its password is empty)
  BrowserFtpUser,  // secret: the browser thread's login name (its password is empty)
  ServiceCode,  // secret: what opens Tampora10stp's stepper settings behind the service prompt
};

// The value of a setting: its environment variable when set and not empty, else its default.
std::string setting(Setting which);
// Whether a text given by a person is the secret setting's value. The whole text is compared,
// without stopping at the first difference, so the time taken tells nothing; an empty value
// matches nothing.
bool matchesSecret(Setting which, const std::string& given);
// The environment variable that replaces a setting.
const char* settingVariable(Setting which);

}  // namespace settings
