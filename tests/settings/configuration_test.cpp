/*
 * Checks that each secret setting gives its built-in value unless its environment variable
 * replaces it, and that matching a given text against a secret accepts only the exact whole text.
 */
#include "settings/configuration.h"

#include <gtest/gtest.h>

#include "support/pty_pair.h"

namespace {

using settings::Setting;

// The 64-bit FNV-1a hash: each byte is XORed in and then multiplied by the prime, so equal texts
// give equal fingerprints.
uint64_t fingerprint(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TEST(SecretSettings, KeepTheirBuiltInValuesUnlessTheEnvironmentReplacesThem) {
  // Compared by fingerprint, so that no built-in secret stands in the sources or the test program.
  const struct {
    Setting setting;
    uint64_t builtIn;
  } cases[] = {
      {Setting::ArchivePassword, 0x8A0798368C16D0A5ull},
      {Setting::CounterResetPassword, 0x92B96B784D01E710ull},
      {Setting::ServiceCode, 0x093B4407B5CC10E3ull},
  };
  for (const auto& c : cases) {
    const char* variable = settings::settingVariable(c.setting);
    SCOPED_TRACE(variable);
    {
      // The variable set to empty must still give the built-in value; the inner scope restores it
      // before the replacement below is set.
      testsupport::ScopedEnv unset(variable, "");
      EXPECT_EQ(fingerprint(settings::setting(c.setting)), c.builtIn);
    }
    testsupport::ScopedEnv replaced(variable, "the test's own");
    EXPECT_EQ(settings::setting(c.setting), "the test's own");
  }
}

TEST(SecretSettings, MatchOnlyTheWholeText) {
  testsupport::ScopedEnv code(settings::settingVariable(Setting::ServiceCode), "q7");
  const struct {
    const char* given;
    bool matches;
  } cases[] = {
      {"q7", true}, {"q7 ", false}, {"Q7", false}, {"q", false}, {"", false}, {"q7q7", false}, {"x7", false},
  };
  // A trailing blank, another case, a prefix, an empty text, a repetition and one changed letter
  // must all fail.
  for (const auto& c : cases) EXPECT_EQ(settings::matchesSecret(Setting::ServiceCode, c.given), c.matches) << c.given;
}

}  // namespace
