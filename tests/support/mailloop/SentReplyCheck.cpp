/*
 * Checks a mail as the server delivered it against the reply a test expects, and checks a saved
 * to-do list for sent items. One field reader pulls each header value out of the raw mail; the
 * values are then decoded or lower-cased as the comparison needs, and the body is converted to
 * UTF-16 by the expected charset before it is searched. The mail's checks run in a fixed order and
 * the first difference ends them, so a later one shows only once the earlier one is gone.
 */
#include "tests/support/mailloop/SentReplyCheck.h"

#include <cstdio>

#include "codec/charset/JapaneseToUtf16.h"
#include "codec/header/EncodedWord.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoListFile.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/WideText.h"

namespace taruvo::test {
namespace {

int SentReplyFails(const char* what, const std::string& shown = {}) {
  std::printf("%s\n%s\n", what, shown.c_str());
  return 1;
}

}  // namespace

// The CR LF put in front lets a field on the very first line match the same pattern as the others,
// and a name inside another field's value does not match. Field names are compared with case, and
// the first match wins.
std::string SentReplyField(const std::string& mail, const std::string& name) {
  const size_t headerEnd = mail.find("\r\n\r\n");
  const std::string header = "\r\n" + mail.substr(0, headerEnd == std::string::npos ? mail.size() : headerEnd + 2);
  const size_t at = header.find("\r\n" + name + ":");
  if (at == std::string::npos) return {};
  std::string value;
  // Starts after the CR LF, the name and the colon. A continuation line keeps its leading blank,
  // so "a", CR LF, " b" becomes "a b". With no further CR LF, substr stops at the end of the
  // header and the npos test breaks before the wrapped p is used.
  for (size_t p = at + 2 + name.size() + 1;;) {
    const size_t end = header.find("\r\n", p);
    value += header.substr(p, end - p);
    p = end + 2;
    if (end == std::string::npos || p >= header.size() || (header[p] != ' ' && header[p] != '\t')) break;
  }
  const size_t first = value.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : value.substr(first);
}

int CheckDeliveredReply(const std::string& mail, const ExpectedReply& expected) {
  std::printf("%s\n", mail.c_str());
  if (SentReplyField(mail, "In-Reply-To") != expected.inReplyTo) {
    return SentReplyFails("wrong In-Reply-To", SentReplyField(mail, "In-Reply-To"));
  }
  const std::string references = SentReplyField(mail, "References");
  // Each search resumes behind the previous id, so the ids must stand in the given order; other
  // ids between them are accepted.
  size_t from = 0;
  for (const std::string& id : expected.references) {
    const size_t at = references.find(id, from);
    if (at == std::string::npos) return SentReplyFails("wrong References", references);
    from = at + id.size();
  }
  const std::u16string subject = DecodeHeaderText(SentReplyField(mail, "Subject"), 50220, true);
  if (subject != expected.subject) return SentReplyFails("wrong subject", Utf16ToUtf8(subject));
  const std::string sender = SentReplyField(mail, "From");
  if (sender.find(expected.fromAddress) == std::string::npos) return SentReplyFails("wrong From", sender);
  // Only the field is lower-cased, so expected.charset has to be lower case already.
  const std::string type = AsciiLowered(SentReplyField(mail, "Content-Type"));
  if (type.find("text/plain") == std::string::npos || type.find(expected.charset) == std::string::npos) {
    return SentReplyFails(("the body is not " + expected.charset + " text").c_str(), type);
  }
  const std::string_view raw = std::string_view(mail).substr(mail.find("\r\n\r\n") + 4);
  std::u16string body;
  if (expected.charset == "iso-2022-jp") {
    JisToUtf16Decoder decoder;
    body = decoder.Convert(raw);
    body += decoder.Flush();
  } else {
    body = Utf8ToUtf16(raw);
  }
  for (const std::u16string& text : expected.bodyHas) {
    if (body.find(text) == std::u16string::npos) {
      return SentReplyFails(("the body lacks " + Utf16ToUtf8(text)).c_str(), Utf16ToUtf8(body));
    }
  }
  std::printf("the reply went out threaded, from %s, in %s\n", expected.fromAddress.c_str(), expected.charset.c_str());
  return 0;
}

int CheckToDoAllSent(const std::filesystem::path& data, size_t items) {
  CToDoList list;
  (void)LoadToDoList(list, data);
  size_t sent = 0;
  for (size_t i = 0; i < list.Size(); ++i) sent += list.At(i)->Stat == CToDoItem::kSent ? 1 : 0;
  std::printf("to-do list: %zu items, %zu sent\n", list.Size(), sent);
  // Both counts are needed: three items with two sent must fail when two are expected.
  return list.Size() == items && sent == items ? 0 : 1;
}

}  // namespace taruvo::test
