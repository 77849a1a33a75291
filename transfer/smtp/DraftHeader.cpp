// The draft's own header lines, as sending needs them, split from the body
// where the compose window's trial build splits them. Group names are not
// expanded here.
#include <algorithm>

#include "codec/header/AddressList.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/DraftFieldLines.h"
#include "codec/header/HeaderIdentifiers.h"
#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"
#include "transfer/smtp/SmtpClient.h"

namespace taruvo {
namespace {

bool StartsNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
    char16_t b = prefix[i];
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
    if (a != b) return false;
  }
  return true;
}

void AddAddresses(std::u16string_view value, std::vector<ADDRESS_NAME>& list) {
  const size_t first = list.size();
  ParseAddressList(value, list);
  for (size_t i = first; i < list.size(); ++i) {
    list[i].displayName = UnquoteString(TrimText(Cp932ToUtf16(list[i].rawDisplayName)));
  }
}

}  // namespace

bool ParseDraftHeader(std::u16string_view text, CMailHeaderInfo& header, std::u16string& body, std::u16string& error,
                      bool allowMessageId) {
  header.Clear();
  body.clear();
  error.clear();
  // The header lines are the field lines the compose window and the trial
  // build count as such, one line each; the first other line ends them. An
  // empty one is dropped, any other is the body's first line, so that words
  // typed where the empty line stood reach the mail.
  std::vector<std::u16string> fields;
  size_t position = 0;
  while (position < text.size()) {
    const size_t lineStart = position;
    const size_t end = text.find(u'\n', position);
    position = end == std::u16string_view::npos ? text.size() : end + 1;
    std::u16string_view line = text.substr(lineStart, (end == std::u16string_view::npos ? text.size() : end) - lineStart);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (!IsDraftHeaderLine(line, allowMessageId)) {
      body.assign(line.empty() ? text.substr(position) : text.substr(lineStart));
      break;
    }
    fields.emplace_back(line);
  }
  for (const std::u16string& field : fields) {
    const size_t colon = field.find(u':');
    if (colon == std::u16string::npos) continue;
    const std::u16string_view name = std::u16string_view(field).substr(0, colon + 1);
    const std::u16string_view value = std::u16string_view(field).substr(colon + 1);
    auto is = [&](std::u16string_view label) { return name.size() == label.size() && StartsNoCase(name, label); };
    if (is(u"To:")) {
      AddAddresses(value, header.to);
    } else if (is(u"Cc:")) {
      AddAddresses(value, header.cc);
    } else if (is(u"Bcc:")) {
      AddAddresses(value, header.bcc);
    } else if (is(u"From:")) {
      AddAddresses(value, header.from);
    } else if (is(u"Reply-To:")) {
      AddAddresses(value, header.replyTo);
    } else if (is(u"Sender:")) {
      AddAddresses(value, header.sender);
    } else if (is(u"Subject:") || is(u"Sub:")) {
      header.subject = TrimText(value);
    } else if (is(u"Message-ID:") && header.messageId.empty()) {
      // The user's own identifier; sending keeps it only when the setting says so.
      header.messageId = SendableMessageId(Utf16ToCp932(value));
    }
  }
  if (header.to.empty() && header.cc.empty() && header.bcc.empty()) {
    error = u"宛先が指定されていません。";
    return false;
  }
  return true;
}

std::string SendableMessageId(std::string_view value) {
  std::string id;
  if (!ParseMessageId("Message-ID:" + std::string(value), id)) return {};
  if (!std::all_of(id.begin(), id.end(), [](char c) { return c > 0x20 && c < 0x7F; })) return {};
  return id;
}

}  // namespace taruvo
