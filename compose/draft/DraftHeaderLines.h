// The header lines of a draft in UPLOAD/ (To, Cc, Bcc, Subject or Sub, From,
// Reply-To, Sender and, when allowed, Message-ID): reading them with the
// checks of their address lists and the messages the user sees, and writing
// them for a new draft.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"
#include "codec/header/CMailHeaderInfo.h"
#include "editor/CTediData.h"

namespace taruvo {

class DistributionGroups;

struct DraftParseOptions {
  bool userMessageIdAllowed = false;  // a Message-ID: line is a header line
  DistributionGroups* groups = nullptr;  // with expand: the group expansion
};

// Parses the draft: the header into header, the text from the first body
// line on into body. Messages of every failed check go to error (each
// ending in CR LF); true when nothing failed. defaultSender is the Address
// of the item's account. With expand, group names in To, Cc and Bcc are
// replaced by their members.
[[nodiscard]] bool ParseMailHeaderLines(std::u16string_view text, std::u16string_view defaultSender,
                                        CMailHeaderInfo& header, std::u16string& body, std::u16string& error,
                                        bool expand, const DraftParseOptions& options);

// Parses one address-list value and appends its addresses to list; a
// message per failed part (with lineNumber) goes to error when it is not
// null. True when no part failed.
[[nodiscard]] bool ValidateAddressList(std::u16string_view text, std::vector<ADDRESS_NAME>& list, int lineNumber,
                                       std::u16string* error);

// Whether a line is a header line is the editor's IsDraftHeaderLine
// (editor/CTediData.h), which the compose window counts header lines with.

// The header lines of a new draft: To, Cc, Bcc, Subject (always), From,
// Reply-To, each line ending in CR LF.
std::u16string BuildDraftHeaderText(const CMailHeaderInfo& header);
// One line per entry: prefix, the quoted display name when there is one,
// " <", the address, ">" and CR LF.
void AppendAddressLines(std::u16string& text, std::u16string_view prefix, const std::vector<ADDRESS_NAME>& list);

}  // namespace taruvo
