// Sending's settings.
#include "appcore/settings/SendSettings.h"

namespace taruvo {

// Turns three integer settings into send options, where any nonzero value means true; other
// options stay untouched.
void ApplySendSettings(const AppSettings& settings, SmtpSendOptions& options) {
  options.holdDialUpAfterSend = settings.HoldRASAfterSend != 0;
  options.keepUserMessageId = settings.KeepUserMessageId != 0;
  options.builder.showToName = settings.ShowToName != 0;
}

}  // namespace taruvo
