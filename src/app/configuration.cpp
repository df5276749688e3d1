/*
 * Maps each Setting to an environment variable and a fallback host. setting() returns the
 * variable's value when it is set and not empty, and otherwise returns the fallback.
 */
#include "app/configuration.h"

#include <cstdlib>

namespace app {
namespace {

struct SettingEntry {
  const char* variable;
  const char* fallback;
};

SettingEntry entry(Setting which) {
  switch (which) {
    case Setting::MakerWebHost: return {"TAMPORA_MAKER_WEB_HOST", "www.veltrax.ch"};
    case Setting::PublicWebHost: return {"TAMPORA_PUBLIC_WEB_HOST", "www.google.com"};
  }
  return {"", ""};
}

}  // namespace

std::string setting(Setting which) {
  SettingEntry e = entry(which);
  const char* value = std::getenv(e.variable);
  return value && *value ? value : e.fallback;
}

const char* settingVariable(Setting which) { return entry(which).variable; }

}  // namespace app
