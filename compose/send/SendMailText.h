// The texts the send dialog works with, apart from its widgets: the title
// of each action, recipients as edit lines and back, the sender field, the
// quote choice, the reply and forward bodies, the text of a new draft and
// the pieces of a ready text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"
#include "codec/header/CMailHeaderInfo.h"
#include "store/room/ReplyPreparation.h"

namespace taruvo {

class QuoteRewrapper;

// More recipients than this in one field (after group expansion) are
// refused with the field's message.
inline constexpr size_t kMaxSendRecipients = 100000;

// The title for an action from its source header: the subject for a new
// mail, "Re: " and the subject without reply markers for replies, the
// prefix and the subject for a forward.
std::u16string SendTitleFor(ReplyAction action, const CMailHeaderInfo& header, std::u16string_view forwardPrefix);

// One line per recipient as the draft writes them, without a field name;
// an address always stands in angle brackets, so that a recipient preset
// from a received mail is never read back as a bare group name.
std::u16string AddressEditText(const std::vector<ADDRESS_NAME>& list);

// The text of a recipient edit (lines ended by line feeds, as the edit
// keeps them) with picked recipients added at its end, on lines of their
// own after what is there.
std::u16string AppendAddressEditLines(std::u16string_view text, const std::vector<ADDRESS_NAME>& picked);

// Parses the lines of a recipient field (numbered from 1) into list. On the
// first failing line, message := label + "指定が間違っています。\r\n" + the
// validator's message, and false.
[[nodiscard]] bool ParseAddressEdit(std::u16string_view label, std::u16string_view text,
                                    std::vector<ADDRESS_NAME>& list, std::u16string& message);

// The From entry of the "&Fromの名前" field: a name with an address in
// angle brackets gives both; "<address>" alone the address without a name;
// anything else is the name, with the account's address.
ADDRESS_NAME SenderFromField(std::u16string_view text, std::u16string_view accountAddress);

// The quote settings the dialog starts from.
struct QuoteDefaults {
  int32_t withSelection = 3;     // IncludeDefaultSel: 0-2, else the last choice
  int32_t withoutSelection = 3;  // IncludeDefaultNosel
  int32_t lastWithSelection = 2;     // IncludeOrigMes
  int32_t lastWithoutSelection = 2;  // IncludeOrigMes2
};
// 0 none, 1 the selection, 2 the whole text.
int DefaultQuoteChoice(const QuoteDefaults& defaults, bool hasSelection);

// The quoted text of a reply: the chosen text (1 the selection, 2 the whole
// text) with the quote mark before each line; empty for 0 or no text.
std::u16string ReplyBody(int quoteChoice, std::u16string_view wholeText, std::u16string_view selection,
                         std::u16string_view quoteMark, const QuoteRewrapper* rewrapper, bool keepLinks);

// Appends CR LF when the text is not empty and does not end in one.
void EndWithLineBreak(std::u16string& text);

// The values that "own" and "other" placeholders show for a new header:
// the first From entry, and the To entries that have a display name.
struct TemplateParties {
  std::u16string ownAddress, ownName, otherAddress, otherName;
};
TemplateParties TemplatePartiesOf(const CMailHeaderInfo& header);

// Header lines, an empty line, the expanded header template, the body and
// the expanded footer template.
std::u16string ComposeDraftText(const CMailHeaderInfo& header, std::u16string_view headerText,
                                std::u16string_view body, std::u16string_view footerText);

// The pieces of a ready text file: leading empty lines of a piece are
// dropped; with split, a text-end command line closes a piece and is not
// kept. Each piece's lines each end in CR LF.
std::vector<std::u16string> SplitReadyText(const std::vector<std::u16string>& lines, bool split);

// Whether any line is a text-end command (".", "/E", "/EX", "//", "/POST").
bool HasTextEndCommand(const std::vector<std::u16string>& lines);

}  // namespace taruvo
