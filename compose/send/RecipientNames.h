// The names the Rid'o Zed list keeps, filled into the recipients of a
// header the send dialog starts from (a preset header, or the headers of a
// reply or forward): for every recipient when the mail-window setting asks
// for the list's names, else only for those without a name.
#pragma once

#include "codec/header/CMailHeaderInfo.h"

namespace taruvo {

void FillRecipientNames(CMailHeaderInfo& header);

}  // namespace taruvo
