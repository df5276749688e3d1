/*
 * Reads program settings from environment variables and falls back to built-in defaults; the
 * defaults of the secret settings are unmasked from byte tables at call time. matchesSecret
 * compares a given text against such a setting, and settingVariable names the variable that
 * overrides each one.
 */
#include "settings/configuration.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace settings {
namespace {

struct SettingEntry {
  const char* variable;
  const char* fallback;
};

// Secret defaults are held masked so that no readable copy sits in the program file.
constexpr uint8_t kArchivePasswordMasked[] = {0x24, 0x3C, 0x37, 0x21, 0x3A, 0x38};
constexpr uint8_t kCounterResetPasswordMasked[] = {0x67, 0x6B, 0x64, 0x63, 0x65, 0x65, 0x64, 0x60, 0x6B, 0x67};
constexpr uint8_t kUpdateFtpUserMasked[] = {0x26, 0x23, 0x37, 0x32, 0x27, 0x36, 0x13, 0x25, 0x36, 0x3F, 0x27, 0x21, 0x32, 0x2B, 0x7D, 0x30, 0x3B};
constexpr uint8_t kBrowserFtpUserMasked[] = {0x31, 0x21, 0x3C, 0x24, 0x20, 0x36, 0x21, 0x13, 0x25, 0x36, 0x3F, 0x27, 0x21, 0x32, 0x2B, 0x7D, 0x30, 0x3B};
constexpr uint8_t kServiceCodeMasked[] = {0x05, 0x2B};
constexpr uint8_t kSecretMask = 0x53;

std::string unmask(const uint8_t* masked, std::size_t size) {
  // A volatile view keeps the compiler from folding the text back into a constant.
  const volatile uint8_t* bytes = masked;
  std::string text(size, '\0');
  // Each byte is XORed with the single mask byte, so running the same step over plain text gives
  // back its masked form.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(bytes[i] ^ kSecretMask);
  return text;
}

// One table serves both the lookup and the naming: each setting's environment variable and its
// readable default, which is null where the default is masked.
SettingEntry entry(Setting which) {
  switch (which) {
    case Setting::MakerWebHost: return {"TAMPORA_MAKER_WEB_HOST", "www.veltrax.ch"};
    case Setting::PublicWebHost: return {"TAMPORA_PUBLIC_WEB_HOST", "www.google.com"};
    case Setting::ArchivePassword: return {"TAMPORA_ARCHIVE_PASSWORD", nullptr};
    case Setting::CounterResetPassword: return {"TAMPORA_COUNTER_RESET_PASSWORD", nullptr};
    case Setting::FtpHost: return {"TAMPORA_FTP_HOST", "ftp.veltrax.ch"};
    case Setting::UpdateFtpUser: return {"TAMPORA_UPDATE_FTP_USER", nullptr};
    case Setting::BrowserFtpUser: return {"TAMPORA_BROWSER_FTP_USER", nullptr};
    case Setting::ServiceCode: return {"TAMPORA_SERVICE_CODE", nullptr};
  }
  return {"", ""};
}

}  // namespace

std::string setting(Setting which) {
  SettingEntry e = entry(which);
  const char* value = std::getenv(e.variable);
  // An unset or empty variable falls through to the default. Any non-empty value wins, for the
  // secret settings too.
  if (value && *value) return value;
  if (which == Setting::ArchivePassword) return unmask(kArchivePasswordMasked, sizeof kArchivePasswordMasked);
  if (which == Setting::CounterResetPassword)
    return unmask(kCounterResetPasswordMasked, sizeof kCounterResetPasswordMasked);
  if (which == Setting::UpdateFtpUser) return unmask(kUpdateFtpUserMasked, sizeof kUpdateFtpUserMasked);
  if (which == Setting::BrowserFtpUser) return unmask(kBrowserFtpUserMasked, sizeof kBrowserFtpUserMasked);
  if (which == Setting::ServiceCode) return unmask(kServiceCodeMasked, sizeof kServiceCodeMasked);
  return e.fallback ? e.fallback : "";
}

bool matchesSecret(Setting which, const std::string& given) {
  const std::string expected = setting(which);
  // An empty expected value rejects every input, an empty one included.
  if (expected.empty()) return false;
  // Every byte of both is looked at, whatever the lengths.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  const std::size_t longest = std::max(given.size(), expected.size());
  for (std::size_t i = 0; i < longest; ++i) {
    const auto a = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    const auto b = static_cast<unsigned char>(i < expected.size() ? expected[i] : 0);
    difference |= static_cast<unsigned char>(a ^ b);
  }
  return difference == 0;
}

// Shares the table with setting, so the name reported is the one that is read.
const char* settingVariable(Setting which) { return entry(which).variable; }

}  // namespace settings
