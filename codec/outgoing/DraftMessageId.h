// Whether a mail built from a draft keeps the Message-ID the user wrote into
// the draft's header or gets a generated one: the setting KeepUserMessageId
// decides, and it is off by default.
#pragma once

#include <string>
#include <string_view>

#include "codec/header/HeaderFieldLines.h"
#include "codec/outgoing/MessageId.h"

namespace taruvo {

// The Message-ID (in angle brackets) of the draft's header lines that the
// built mail keeps, or "" when keepUserMessageId is off or the draft names
// none: the identifier is then generated.
std::string UserMessageIdToKeep(const HeaderLines& draftHeader, bool keepUserMessageId);

// The Message-ID parts of a mail built from a draft: the user's own when
// kept, else generated ones (MakeMessageIdParts).
void MakeDraftMessageIdParts(MessageIdParts& parts, const HeaderLines& draftHeader, bool keepUserMessageId,
                             std::u16string_view sender, std::u16string_view hostName,
                             std::u16string_view dataFolder);

}  // namespace taruvo
