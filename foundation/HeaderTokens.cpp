// The header token reader: one pass over the bytes, no allocation.
#include "foundation/HeaderTokens.h"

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

namespace {

// Steps over a comment whose "(" is at text[0]; returns the bytes consumed.
size_t CommentLength(std::string_view text) {
  int depth = 0;
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    const char c = text[i++];
    if (c == '\\') {
      if (i < text.size() && text[i] != '\0') ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    }
  }
  return i;
}

// Length of a quoted string whose opening quote is at text[0], closing quote included.
size_t QuotedLength(std::string_view text) {
  size_t i = 1;
  while (i < text.size() && text[i] != '\0') {
    const char c = text[i++];
    if (c == '\\') {
      if (i < text.size() && text[i] != '\0') ++i;
    } else if (c == '"') {
      break;
    }
  }
  return i;
}

}  // namespace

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
      cursor.remove_prefix(CommentLength(cursor));
    } else {
      break;
    }
  }
  size_t length = 1;
  if (quotedStrings && cursor.front() == '"') {
    length = QuotedLength(cursor);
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
