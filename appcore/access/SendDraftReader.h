// How an access reads the drafts it sends: as the trial build reads them,
// group names expanded over a copy of the group index taken as the access
// starts, so that the address book may change while the access runs.
#pragma once

#include <filesystem>

#include "transfer/smtp/SmtpClient.h"

namespace taruvo {

class CTAddressBookIndex;

// The reader for SmtpSendOptions::readDraftHeader. groups may be null (no
// group is then known, and a name that is no address fails as the trial
// build fails); userMessageIdAllowed is KeepUserMessageId.
DraftHeaderReader SendDraftReader(const CTAddressBookIndex* groups, bool userMessageIdAllowed,
                                  const std::filesystem::path& dataFolder);

}  // namespace taruvo
