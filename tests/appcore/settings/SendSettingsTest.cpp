/*
 * Checks that three integer switches in the application settings arrive as booleans in the SMTP
 * send options, each row starting from reset settings and passing them through ApplySendSettings.
 */
#include "appcore/settings/SendSettings.h"

#include <gtest/gtest.h>

#include "appcore/settings/SettingsFile.h"

namespace taruvo {
namespace {

TEST(SendSettingsTest, TheDialUpHoldTheUsersMessageIdAndTheDisplayNamesReachSending) {
  struct Case {
    const char* name;
    int32_t holdRasAfterSend;
    int32_t keepUserMessageId;
    int32_t showToName;
  };
  // Each switch is on alone in one row, so a value copied to the wrong option fails; the first and
  // last rows cover none and all.
  constexpr Case kCases[] = {{"all off (the defaults)", 0, 0, 0},
                             {"hold only", 1, 0, 0},
                             {"keep only", 0, 1, 0},
                             {"names only", 0, 0, 1},
                             {"all", 1, 1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AppSettings settings;
    ResetSettings(settings);
    settings.HoldRASAfterSend = c.holdRasAfterSend;
    settings.KeepUserMessageId = c.keepUserMessageId;
    settings.ShowToName = c.showToName;
    SmtpSendOptions options;
    ApplySendSettings(settings, options);
    EXPECT_EQ(options.holdDialUpAfterSend, c.holdRasAfterSend != 0);
    EXPECT_EQ(options.keepUserMessageId, c.keepUserMessageId != 0);
    EXPECT_EQ(options.builder.showToName, c.showToName != 0);
  }
}

}  // namespace
}  // namespace taruvo
