// The user's Message-ID of a draft, kept only when the setting allows it.
#include "codec/outgoing/DraftMessageId.h"

#include "codec/header/CMailHeaderInfo.h"

namespace taruvo {

std::string UserMessageIdToKeep(const HeaderLines& draftHeader, bool keepUserMessageId) {
  if (!keepUserMessageId) return {};
  CMailHeaderInfo header;
  // The returned mask tells whether a Message-ID was found; without that bit the result is empty,
  // just as when the setting is off, so callers cannot tell the two cases apart.
  if ((header.Parse(draftHeader, HeaderFieldMask::kMessageId, -1) & HeaderFieldMask::kMessageId) == 0) return {};
  return header.messageId;
}

void MakeDraftMessageIdParts(MessageIdParts& parts, const HeaderLines& draftHeader, bool keepUserMessageId,
                             std::u16string_view sender, std::u16string_view hostName,
                             std::u16string_view dataFolder) {
  // An empty kept id is passed on as it is, which leaves MakeMessageIdParts to generate one.
  MakeMessageIdParts(parts, sender, hostName, UserMessageIdToKeep(draftHeader, keepUserMessageId), dataFolder);
}

}  // namespace taruvo
