// The credentials an access dials with: the shared ones, or with one user
// name and password per entry those of the chosen entry.
#include "appcore/dialup/DialUpCredentials.h"

#include <gtest/gtest.h>

#include <tuple>

#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "platform/services/SecretStore.h"

namespace taruvo {
namespace {

// With one user name and password per entry, the access dials with those
// of ConnectionName's entry; with one for all, with the shared ones.
TEST(DialUpCredentials, PerEntryCredentialsAreTheOnesDialledWhenOneRasInfoIsOff) {
  AppSettings settings;
  ResetSettings(settings);
  settings.AutoDialUp = 1;
  settings.ConnectionName = u"Office DSL";
  settings.RASUserName = u"shared-user";
  MemorySecretStore secrets;
  ASSERT_EQ(secrets.Store({u"", SecretRole::DialUpPassword}, u"shared-pw"), SecretStatus::Ok);
  CDUNPWDArray entries;
  for (const auto& [name, user, password] : {std::tuple{u"Mobile", u"gsm-user", u"gsm-pw"},
                                             std::tuple{u"office dsl", u"dsl-user", u"dsl-pw"}}) {
    CDUNPWDData* record = entries.Find(name, true);
    record->userName = user;
    record->password = password;
  }
  ASSERT_TRUE(StoreDialUpCredentials(settings, secrets, CDUNPWDArray(), entries, u"shared-pw"));
  for (const auto& [one, user, password] : {std::tuple{1, u"shared-user", u"shared-pw"},
                                            std::tuple{0, u"dsl-user", u"dsl-pw"}}) {
    SCOPED_TRACE(one);
    settings.OneRASInfo = one;
    const DialCredentials chosen = ChooseDialCredentials(settings, secrets);
    EXPECT_EQ(chosen.user, user);
    EXPECT_EQ(chosen.password, password);
  }
  settings.ConnectionName = u"Elsewhere";
  EXPECT_EQ(ChooseDialCredentials(settings, secrets).password, u"shared-pw") << "an entry without a record";
}

}  // namespace
}  // namespace taruvo
