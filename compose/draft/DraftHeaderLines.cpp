// Reading and writing a draft's header lines.
#include "compose/draft/DraftHeaderLines.h"

#include "compose/draft/DistributionGroups.h"
#include "foundation/text/NumberText.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

// 0x3000 is the ideographic space, which Japanese input readily puts between a name and an
// address.
bool IsDraftBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

std::u16string_view TrimDraftValue(std::u16string_view text) {
  auto trimmed = [](char16_t c) { return IsDraftBlank(c) || c == u'\r' || c == u'\n'; };
  while (!text.empty() && trimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && trimmed(text.back())) text.remove_suffix(1);
  return text;
}

// Enclosing double quotes removed, then backslash escapes.
std::u16string UnquoteDraftName(std::u16string_view name) {
  // The length test keeps a lone quote from counting as both the opening and the closing one. The
  // caller trims first, otherwise an outer blank would hide the quotes.
  if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') name = name.substr(1, name.size() - 2);
  std::u16string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // Skips the backslash and keeps the character after it, so a\"b gives a"b. A backslash at the
    // very end has nothing to escape and is kept.
    if (name[i] == u'\\' && i + 1 < name.size()) ++i;
    out.push_back(name[i]);
  }
  return out;
}

bool StartsWithNoCase(std::u16string_view line, std::u16string_view name) {
  return line.size() >= name.size() && EqualsAsciiNoCase(line.substr(0, name.size()), name);
}

// The text in before ends with an open parenthesis, which the line number and the closing text
// complete. A null error lets a caller parse silently, as TakeDraftSender does.
void AddAddressMessage(std::u16string* error, std::u16string_view before, int lineNumber) {
  if (error == nullptr) return;
  error->append(before);
  error->append(DecimalText(lineNumber));
  error->append(u"行目)\r\n");
}

constexpr std::u16string_view kSeveralAddressesText =
    u"複数の宛先を指定する場合は、行を分けるか半角カンマで区切ってください。(";

// One part of an address list, up to a top-level comma; part is what the
// scan found. False when the text ended inside a quoted string or literal.
struct AddressPartScan {
  std::u16string_view text;
  size_t open = std::u16string_view::npos;   // the first "<"
  size_t close = std::u16string_view::npos;  // the first ">" after it
  // Set when more than one address seems to stand in the part: a second "<", or text after a ">".
  bool several = false;
  bool unclosedQuote = false;
  bool unclosedLiteral = false;
};

// Scans from position; leaves position behind the comma (or at the end).
AddressPartScan ScanAddressPart(std::u16string_view text, size_t& position) {
  AddressPartScan scan;
  const size_t start = position;
  bool closed = false;
  char16_t lastNonBlank = 0;
  size_t i = position;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Quoted strings and literals are skipped whole below, so a comma inside them never reaches
    // this test: "Doe, J" <a@x> stays one part.
    if (c == u',') break;
    if (c == u'"') {
      for (++i; i < text.size() && text[i] != u'"'; ++i) {
        // Steps over the escaped character so that \" does not end the string. With a backslash as
        // the last character this can carry i past the end of the text.
        if (text[i] == u'\\') ++i;
      }
      if (i >= text.size()) {
        scan.unclosedQuote = true;
        break;
      }
    } else if (c == u'[' && lastNonBlank == u'@') {
      while (i < text.size() && text[i] != u']') ++i;
      if (i >= text.size()) {
        scan.unclosedLiteral = true;
        break;
      }
    } else if (c == u'<') {
      if (scan.open != std::u16string_view::npos) scan.several = true;
      // Offsets are kept relative to start because TakeAddressPart applies them to scan.text, not
      // to the whole list.
      if (scan.open == std::u16string_view::npos) scan.open = i - start;
    } else if (c == u'>') {
      if (scan.open != std::u16string_view::npos && scan.close == std::u16string_view::npos) scan.close = i - start;
      closed = true;
      lastNonBlank = c;
      // Skips the check below, which would otherwise take this ">" itself for text following a
      // closed address.
      continue;
    }
    if (closed && c != u' ' && c != 0x3000) scan.several = true;
    if (!IsDraftBlank(c)) lastNonBlank = c;
  }
  // Clamped because i may lie beyond the end after an unclosed quote. For "a@x,b@y" the first call
  // yields a@x and leaves position at 4, the start of b@y.
  const size_t end = i < text.size() ? i : text.size();
  scan.text = text.substr(start, end - start);
  position = i < text.size() ? i + 1 : text.size();
  return scan;
}

// One address-list part into list; false when it failed.
bool TakeAddressPart(const AddressPartScan& scan, std::vector<ADDRESS_NAME>& list, int lineNumber,
                     std::u16string* error) {
  // An unclosed quote or literal has swallowed the rest of the text, so nothing is stored. The
  // faults further down still store the address they could read, and only the result reports them.
  if (scan.unclosedQuote) {
    AddAddressMessage(error, u"\"の対応が間違っています。(", lineNumber);
    return false;
  }
  if (scan.unclosedLiteral) {
    AddAddressMessage(error, u"[と]の対応が間違っています。(", lineNumber);
    return false;
  }
  bool ok = true;
  if (scan.several) {
    AddAddressMessage(error, kSeveralAddressesText, lineNumber);
    ok = false;
  }
  std::u16string_view name;
  std::u16string_view address = scan.text;
  if (scan.open != std::u16string_view::npos) {
    name = scan.text.substr(0, scan.open);
    if (scan.close == std::u16string_view::npos) {
      AddAddressMessage(error, u"<と>の対応が間違っています。(", lineNumber);
      ok = false;
      // Without a ">" everything after the "<" is taken as the address.
      address = scan.text.substr(scan.open + 1);
    } else {
      address = scan.text.substr(scan.open + 1, scan.close - scan.open - 1);
    }
  }
  const std::u16string_view trimmedAddress = TrimDraftValue(address);
  const std::u16string trimmedName = UnquoteDraftName(TrimDraftValue(name));
  // A part with neither name nor address is accepted in silence, so a trailing or doubled comma
  // does no harm.
  if (!trimmedAddress.empty()) {
    list.push_back(ADDRESS_NAME{trimmedName, std::u16string(trimmedAddress), {}});
  } else if (!trimmedName.empty()) {
    AddAddressMessage(error, u"名前だけでアドレスがありません。(", lineNumber);
    ok = false;
  }
  return ok;
}

// The From: value: one sender, the account's address when it names none.
bool TakeDraftSender(std::u16string_view value, std::u16string_view defaultSender, CMailHeaderInfo& header,
                     std::u16string& error) {
  // A trial parse with its messages suppressed. Its first entry counts only when it has both name
  // and address; otherwise the value is read again below as a whole.
  std::vector<ADDRESS_NAME> parsed;
  (void)ValidateAddressList(value, parsed, 0, nullptr);
  ADDRESS_NAME sender;
  if (!parsed.empty() && !parsed.front().displayName.empty() && !parsed.front().address.empty()) {
    sender = parsed.front();
  } else {
    const std::u16string_view trimmed = TrimDraftValue(value);
    // <a@x> gives an address without a name; any other text becomes the display name, so Taro is
    // paired with defaultSender.
    if (trimmed.size() >= 2 && trimmed.front() == u'<' && trimmed.back() == u'>') {
      sender.address = std::u16string(trimmed.substr(1, trimmed.size() - 2));
    } else {
      sender.displayName = UnquoteDraftName(trimmed);
      sender.address = std::u16string(defaultSender);
    }
  }
  // Tested before the move below empties sender. An empty address passes, and a sender without @
  // is still stored although the call fails.
  const bool ok = sender.address.empty() || sender.address.find(u'@') != std::u16string::npos;
  header.from.push_back(std::move(sender));
  if (!ok) error += u"From:のアドレスは@以下をつけて指定してください。\r\n";
  return ok;
}

// Removes a single blank, the usual one after the colon, so further leading blanks of a subject
// survive.
std::u16string_view AfterOneBlank(std::u16string_view value) {
  if (!value.empty() && IsDraftBlank(value.front())) value.remove_prefix(1);
  return value;
}

}  // namespace

// Appends to list without clearing it, which lets several To: lines build one list. A bad part
// does not stop the loop, so one call reports the faults of every part it reaches.
bool ValidateAddressList(std::u16string_view text, std::vector<ADDRESS_NAME>& list, int lineNumber,
                         std::u16string* error) {
  bool ok = true;
  size_t position = 0;
  while (position < text.size()) {
    const AddressPartScan scan = ScanAddressPart(text, position);
    if (!TakeAddressPart(scan, list, lineNumber, error)) ok = false;
  }
  return ok;
}

// Clears header and body first but only appends to error. Faulty lines are noted and parsing goes
// on, so the user sees the problems together.
bool ParseMailHeaderLines(std::u16string_view text, std::u16string_view defaultSender, CMailHeaderInfo& header,
                          std::u16string& body, std::u16string& error, bool expand, const DraftParseOptions& options) {
  header.Clear();
  body.clear();
  bool ok = true;
  size_t position = 0;
  int lineNumber = 0;
  while (position < text.size()) {
    const size_t lineStart = position;
    const size_t end = text.find(u'\n', position);
    std::u16string_view line = text.substr(position, (end == std::u16string_view::npos ? text.size() : end) - position);
    position = end == std::u16string_view::npos ? text.size() : end + 1;
    // Accepts both CRLF and bare LF line ends.
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    ++lineNumber;
    auto value = [&](std::u16string_view name) { return line.substr(name.size()); };
    std::vector<ADDRESS_NAME>* list = nullptr;
    std::u16string_view listValue;
    if (StartsWithNoCase(line, u"To:")) {
      list = &header.to, listValue = value(u"To:");
    } else if (StartsWithNoCase(line, u"Cc:")) {
      list = &header.cc, listValue = value(u"Cc:");
    } else if (StartsWithNoCase(line, u"Bcc:")) {
      list = &header.bcc, listValue = value(u"Bcc:");
    } else if (StartsWithNoCase(line, u"Subject:")) {
      // Assigned, not appended: when subject lines repeat, the last one wins.
      header.subject = std::u16string(AfterOneBlank(value(u"Subject:")));
    } else if (StartsWithNoCase(line, u"Sub:")) {
      header.subject = std::u16string(AfterOneBlank(value(u"Sub:")));
    } else if (StartsWithNoCase(line, u"From:")) {
      if (!TakeDraftSender(value(u"From:"), defaultSender, header, error)) ok = false;
    } else if (StartsWithNoCase(line, u"Reply-To:")) {
      list = &header.replyTo, listValue = value(u"Reply-To:");
    } else if (StartsWithNoCase(line, u"Sender:")) {
      list = &header.sender, listValue = value(u"Sender:");
    } else if (options.userMessageIdAllowed && StartsWithNoCase(line, u"Message-ID:")) {
      // With userMessageIdAllowed off, a Message-ID: line matches nothing and becomes the first
      // line of the body.
      header.messageId = Utf16ToCp932(TrimDraftValue(value(u"Message-ID:")));
    } else {
      // The header ends here: an empty line is dropped, any other line is
      // the body's first.
      body.assign(line.empty() ? text.substr(position) : text.substr(lineStart));
      // When the text runs out before such a line, the body stays empty.
      break;
    }
    if (list != nullptr && !ValidateAddressList(AfterOneBlank(listValue), *list, lineNumber, &error)) ok = false;
  }
  if (expand) {
    const std::pair<std::vector<ADDRESS_NAME>*, std::u16string_view> lists[] = {
        {&header.to, u"To:"}, {&header.cc, u"Cc:"}, {&header.bcc, u"Bcc:"}};
    for (const auto& [list, name] : lists) {
      // Null groups means there is nothing to expand. A failed list is reported and the remaining
      // ones are still expanded.
      if (options.groups == nullptr || options.groups->ExpandGroups(*list)) continue;
      error += std::u16string(name) + u"の同報グループ名の展開に失敗しました。\r\n";
      ok = false;
    }
  }
  return ok;
}

// A value of one header line: a line break inside (a name or subject from
// a mailto: link or a received mail) would start a header line of its own.
static std::u16string OneLineValue(std::u16string_view value) {
  std::u16string out(value);
  for (char16_t& c : out) {
    // Replaced one for one, so a CRLF becomes two blanks.
    if (c < 0x20 && c != u'\t') c = u' ';
  }
  return out;
}

// Writes one line per entry, which ParseMailHeaderLines gathers into one list again. Names are
// always quoted, so a comma in one does not split the entry.
void AppendAddressLines(std::u16string& text, std::u16string_view prefix, const std::vector<ADDRESS_NAME>& list) {
  for (const ADDRESS_NAME& entry : list) {
    text += prefix;
    if (!entry.displayName.empty()) {
      text += u'"';
      for (char16_t c : OneLineValue(entry.displayName)) {
        // The counterpart of UnquoteDraftName, which drops these backslashes when the draft is
        // read.
        if (c == u'\\' || c == u'"') text += u'\\';
        text += c;
      }
      text += u'"';
    }
    text += u" <";
    text += OneLineValue(entry.address);
    text += u">\r\n";
  }
}

// The Subject line is written even when empty. No empty line is added to end the header, so the
// caller has to put one before the body; otherwise a body starting with "To:" would be read as
// header. The sender list and message id are not written.
std::u16string BuildDraftHeaderText(const CMailHeaderInfo& header) {
  std::u16string text;
  AppendAddressLines(text, u"To: ", header.to);
  AppendAddressLines(text, u"Cc: ", header.cc);
  AppendAddressLines(text, u"Bcc: ", header.bcc);
  text += u"Subject: " + OneLineValue(header.subject) + u"\r\n";
  AppendAddressLines(text, u"From: ", header.from);
  AppendAddressLines(text, u"Reply-To: ", header.replyTo);
  return text;
}

}  // namespace taruvo
