// The forwarded mail as a forward's body quotes it: decoded from its stored
// file to text, with the header lines the forward settings choose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/decode/CMailTextDecoder.h"
#include "store/room/ReplyPreparation.h"

namespace taruvo {

// Which header lines stand above the forwarded text.
struct ForwardHeaderChoice {
  HeaderDisplayMode mode = kHeaderNone;
  std::vector<std::string> fields;  // UTF-8 names without colons, for kHeaderListed
};
// From FwdMailHeader (0 none, 1 all, 2 the listed fields; any other value
// none) and FwdMailHeaderField.
ForwardHeaderChoice ForwardHeaderChoiceOf(int32_t mode, const std::vector<std::u16string>& fields);

// The source mail's text: the chosen header lines, then its text parts
// (an HTML body travels as an attachment and is not quoted). Empty when
// the source's file cannot be opened or read, does not hold the whole mail,
// or the mail cannot be decoded (or there is no decoder).
std::u16string ForwardedMailText(const ForwardSource& source, CMailTextDecoder* decoder,
                                 const ForwardHeaderChoice& header);

}  // namespace taruvo
