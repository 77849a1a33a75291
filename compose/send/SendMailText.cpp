// The send dialog's texts: titles, recipient lines, the sender field, quote
// choices, bodies, the new draft's text and ready text files cut in pieces.
#include "compose/send/SendMailText.h"

#include "compose/draft/DraftHeaderLines.h"
#include "foundation/text/MailText.h"
#include "foundation/text/TextTrim.h"
#include "platform/services/TextMeasurer.h"

namespace taruvo {

namespace {

// The lines of a text at CR LF, CR or LF; a final line end adds no line.
std::vector<std::u16string_view> SendTextLines(std::u16string_view text) {
  // Empty lines inside the text are kept: "a\r\n\r\nb\r\n" gives "a", "" and "b". The views point
  // into text and hold only as long as its characters do.
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one line end: end moves on to the LF so that start lands past both.
    // Otherwise each CR LF would add an empty line, and the line numbers in ParseAddressEdit would
    // run ahead.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

// A ready file's end line: the text-end commands, and a single period
// (half- or full-width) alone, which is how such files usually end a mail.
bool IsReadyTextEndLine(std::u16string_view line) {
  return line == u"." || line == u"．" || IsTextEndCommand(line);
}

// The separator goes in only once out holds something, so "A", "" and "B" give "A, B" without a
// stray comma.
std::u16string JoinNonEmpty(const std::vector<std::u16string>& parts) {
  std::u16string out;
  for (const std::u16string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += u", ";
    out += part;
  }
  return out;
}

}  // namespace

std::u16string SendTitleFor(ReplyAction action, const CMailHeaderInfo& header, std::u16string_view forwardPrefix) {
  switch (action) {
    case ReplyAction::reply:
    case ReplyAction::replyAll: return MakeReplySubject(header.subject);
    case ReplyAction::forward: return std::u16string(forwardPrefix) + header.subject;
    default: return header.subject;
  }
}

std::u16string AddressEditText(const std::vector<ADDRESS_NAME>& list) {
  std::u16string text;
  AppendAddressLines(text, u"", list);
  return text;
}

std::u16string AppendAddressEditLines(std::u16string_view text, const std::vector<ADDRESS_NAME>& picked) {
  std::u16string result(text);
  // An unfinished last line gets its line feed first, or the first picked recipient would run on
  // in it.
  if (!result.empty() && result.back() != u'\n') result += u'\n';
  std::u16string lines = AddressEditText(picked);
  std::erase(lines, u'\r');
  return result + lines;
}

bool ParseAddressEdit(std::u16string_view label, std::u16string_view text, std::vector<ADDRESS_NAME>& list,
                      std::u16string& message) {
  int number = 0;
  for (std::u16string_view line : SendTextLines(text)) {
    // Empty lines are counted too, so that the number handed to the validator matches the line in
    // the field.
    ++number;
    std::u16string error;
    if (!ValidateAddressList(line, list, number, &error)) {
      while (!error.empty() && (error.back() == u'\n' || error.back() == u'\r')) error.pop_back();
      // The message quotes the line; a huge one must not outgrow the box.
      message = std::u16string(label) + u"指定が間違っています。\r\n" + std::u16string(LeftByCells(error, 1024));
      return false;
    }
    // Checked after each line, so that reading stops at the line that passes the limit; exactly
    // kMaxSendRecipients still pass.
    if (list.size() > kMaxSendRecipients) {
      message = std::u16string(label) + u"指定が間違っています。\r\n宛先が多すぎます。";
      return false;
    }
  }
  return true;
}

ADDRESS_NAME SenderFromField(std::u16string_view text, std::u16string_view accountAddress) {
  std::vector<ADDRESS_NAME> parsed;
  // A parse counts only when its first entry has both a name and an address; every other text
  // falls to the plain rules below. No error text is asked for, since a failure here is not
  // reported.
  if (ValidateAddressList(text, parsed, 0, nullptr) && !parsed.empty() && !parsed.front().displayName.empty() &&
      !parsed.front().address.empty()) {
    return parsed.front();
  }
  const std::u16string trimmed = TrimText(text);
  ADDRESS_NAME sender;
  // The size test comes first because front and back need a text that is not empty. "<x>" gives
  // the address "x" and no name, while "Sales" becomes the name beside the account's address.
  if (trimmed.size() >= 2 && trimmed.front() == u'<' && trimmed.back() == u'>') {
    sender.address = trimmed.substr(1, trimmed.size() - 2);
  } else {
    sender.displayName = trimmed;
    sender.address = accountAddress;
  }
  return sender;
}

int DefaultQuoteChoice(const QuoteDefaults& defaults, bool hasSelection) {
  if (hasSelection) {
    const int32_t v = defaults.withSelection;
    // A setting outside 0 to 2 means the last choice: with the defaults, 3 leads to
    // lastWithSelection, which is 2, the whole text.
    return v >= 0 && v <= 2 ? v : defaults.lastWithSelection;
  }
  const int32_t v = defaults.withoutSelection;
  const int choice = v >= 0 && v <= 2 ? v : defaults.lastWithoutSelection;
  // Without a selection, choice 1 would have nothing to quote, so it becomes 0.
  return choice == 1 ? 0 : choice;
}

std::u16string ReplyBody(int quoteChoice, std::u16string_view wholeText, std::u16string_view selection,
                         std::u16string_view quoteMark, const QuoteRewrapper* rewrapper, bool keepLinks) {
  const std::u16string_view chosen = quoteChoice == 1 ? selection : quoteChoice == 2 ? wholeText : u"";
  std::u16string out;
  if (chosen.empty()) return out;
  (void)QuoteTextLines(out, chosen, quoteMark, rewrapper, keepLinks);
  return out;
}

void EndWithLineBreak(std::u16string& text) {
  if (!text.empty() && !text.ends_with(u"\r\n")) text += u"\r\n";
}

TemplateParties TemplatePartiesOf(const CMailHeaderInfo& header) {
  TemplateParties parties;
  if (!header.from.empty()) {
    parties.ownAddress = header.from.front().address;
    parties.ownName = header.from.front().displayName;
  }
  std::vector<std::u16string> names, addresses;
  // Each list keeps the recipients that have its part: a bare address has
  // no name, but its address counts.
  for (const ADDRESS_NAME& to : header.to) {
    if (!to.displayName.empty()) names.push_back(to.displayName);
    if (!to.address.empty()) addresses.push_back(to.address);
  }
  parties.otherName = JoinNonEmpty(names);
  parties.otherAddress = JoinNonEmpty(addresses);
  return parties;
}

std::u16string ComposeDraftText(const CMailHeaderInfo& header, std::u16string_view headerText,
                                std::u16string_view body, std::u16string_view footerText) {
  std::u16string text = BuildDraftHeaderText(header);
  // This empty line ends the mail header. The text in headerText comes from a template and belongs
  // to the body, so it must stay after it.
  text += u"\r\n";
  text += headerText;
  text += body;
  text += footerText;
  return text;
}

std::vector<std::u16string> SplitReadyText(const std::vector<std::u16string>& lines, bool split) {
  std::vector<std::u16string> pieces;
  // While open is set, lines go to pieces.back(). A piece is made only at its first line with
  // text, so end lines in a row or empty lines after one make no empty piece. With split, the
  // lines "", "a", "", "b", ".", "c" give "a\r\n\r\nb\r\n" and "c\r\n"; without it, the "." stays
  // as text in a single piece.
  bool open = false;
  for (const std::u16string& line : lines) {
    if (split && IsReadyTextEndLine(line)) {
      open = false;
      continue;
    }
    if (!open) {
      if (line.empty()) continue;
      pieces.emplace_back();
      open = true;
    }
    pieces.back() += line;
    pieces.back() += u"\r\n";
  }
  return pieces;
}

bool HasTextEndCommand(const std::vector<std::u16string>& lines) {
  // The same test as in SplitReadyText, so a period alone counts here exactly as it does when the
  // text is cut.
  for (const std::u16string& line : lines) {
    if (IsReadyTextEndLine(line)) return true;
  }
  return false;
}

}  // namespace taruvo
