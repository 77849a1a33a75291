// Message identifiers and the Received date.
#include "codec/header/HeaderIdentifiers.h"

#include "codec/header/HeaderFieldLines.h"
#include "foundation/text/HeaderTokens.h"

namespace taruvo {

namespace {

// Picks message identifiers and the date out of raw header text, copying bytes without decoding
// them. ParseMessageId and ExtractReceivedDate take a whole field and let ReadNamedFieldValue
// check its name and cut the value at a NUL, while ExtractAngleIds gets bare text and makes that
// cut itself. The two field parsers write their output only once a usable value is found, so a
// false result leaves the caller's string as it was.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Cp932 trail bytes are never white space, so a byte-wise trim never cuts a
// double-byte character.
std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool ParseMessageId(std::string_view field, std::string& messageId) {
  std::string_view value;
  if (!ReadNamedFieldValue(field, "Message-ID", value)) return false;
  const size_t open = value.find('<');
  if (open != std::string_view::npos) {
    // The search starts behind the "<", so a stray ">" in front does no harm: "x> <a@b>" gives
    // "<a@b>".
    const size_t close = value.find('>', open + 1);
    if (close != std::string_view::npos) {
      messageId = value.substr(open, close - open + 1);
      return true;
    }
    const std::string_view rest = TrimSpace(value.substr(open));
    // A lone "<" trims to one byte and holds no identifier.
    if (rest.size() < 2) return false;
    messageId = std::string(rest) + '>';
    return true;
  }
  const size_t close = value.find('>');
  if (close != std::string_view::npos) {
    // Text behind the ">" is dropped: "a@b> x" gives "<a@b>".
    const std::string_view head = TrimSpace(value.substr(0, close + 1));
    if (head.size() < 2) return false;
    messageId = '<' + std::string(head);
    return true;
  }
  const std::string_view bare = TrimSpace(value);
  if (bare.empty()) return false;
  messageId = '<' + std::string(bare) + '>';
  return true;
}

void ExtractAngleIds(std::string_view text, std::vector<std::string>& ids) {
  text = text.substr(0, text.find('\0'));
  for (;;) {
    const size_t open = text.find('<');
    if (open == std::string_view::npos) return;
    const size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) return;
    ids.emplace_back(text.substr(open, close - open + 1));
    // Continuing behind the ">" makes each round consume text, so the loop ends.
    text.remove_prefix(close + 1);
  }
}

bool ExtractReceivedDate(std::string_view field, std::string& date) {
  std::string_view cursor;
  if (!ReadNamedFieldValue(field, "Received", cursor)) return false;
  std::string_view token;
  while (NextHeaderToken(cursor, token, true, true)) {
    // For "from a (b; c); Mon" the ";" in the comment is skipped and the date becomes " Mon".
    if (token == ";") {
      date = cursor;
      return true;
    }
  }
  return false;
}

}  // namespace taruvo
