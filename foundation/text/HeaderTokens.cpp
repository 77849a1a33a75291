// The header token reader: one pass over the bytes, no allocation.
#include "foundation/text/HeaderTokens.h"

#include "foundation/text/HeaderSpans.h"

namespace taruvo {

bool IsAddressSpecial(char c) {
  switch (c) {
    case '"': case '(': case ')': case ',': case '.': case '/': case ':':
    case ';': case '<': case '>': case '@': case '[': case '\\': case ']':
      return true;
    default:
      return false;
  }
}

bool IsHeaderTokenSpace(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 0x01 && b <= 0x20) || b == 0x7F;
}

bool NextHeaderToken(std::string_view& cursor, std::string_view& token, bool skipComments,
                     bool quotedStrings, bool (*isSpecial)(char)) {
  // The callers' texts were NUL-terminated: nothing behind a NUL is header
  // text. It is found while scanning, not searched for on every call, so
  // reading a long value stays linear.
  for (;;) {
    if (cursor.empty() || cursor.front() == '\0') {
      cursor.remove_prefix(cursor.size());
      return false;
    }
    if (IsHeaderTokenSpace(cursor.front())) {
      cursor.remove_prefix(1);
    } else if (skipComments && cursor.front() == '(') {
      cursor.remove_prefix(HeaderCommentLength(cursor, NulInSpan::kEndsText));
    } else {
      break;
    }
  }
  size_t length = 1;
  if (quotedStrings && cursor.front() == '"') {
    length = HeaderQuotedLength(cursor, NulInSpan::kEndsText);
  } else if (!isSpecial(cursor.front())) {
    while (length < cursor.size() && cursor[length] != '\0' &&
           !IsHeaderTokenSpace(cursor[length]) && !isSpecial(cursor[length])) {
      ++length;
    }
  }
  token = cursor.substr(0, length);
  cursor.remove_prefix(length);
  return true;
}

}  // namespace taruvo
