// What the sending of queued mail takes from SETTING.DAT: whether a dial-up
// line stays up after a mail was sent, whether a Message-ID the user wrote
// into a draft is kept, and whether the sent To and Cc carry display names.
// The access thread passes these to the SMTP client.
#pragma once

#include "foundation/settings/AppSettings.h"
#include "transfer/smtp/SmtpClient.h"

namespace taruvo {

// The options of SendAccountMails from the settings (the builder's other
// parts and the line-break characters stay as given).
void ApplySendSettings(const AppSettings& settings, SmtpSendOptions& options);

}  // namespace taruvo
