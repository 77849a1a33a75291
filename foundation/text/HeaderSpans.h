// The two bracketed spans of RFC 822 header text, comments and quoted
// strings, measured once for every reader of structured fields (the token
// reader and the address lists), over bytes or UTF-16.
#pragma once

#include <cstddef>
#include <string_view>

namespace taruvo {

// How a NUL is read: as the end of the text, as in the C strings the
// header readers once took, or as an ordinary character.
enum class NulInSpan { kEndsText, kIsText };

namespace detail {

template <typename Ch>
bool AtSpanEnd(std::basic_string_view<Ch> text, size_t i, NulInSpan nul) {
  return i >= text.size() || (nul == NulInSpan::kEndsText && text[i] == Ch(0));
}

}  // namespace detail

// Length of a comment whose "(" is at text[0]: nested comments and
// backslash escapes inside, the closing ")" included. An unterminated
// comment runs to the end of the text.
template <typename Ch>
size_t HeaderCommentLength(std::basic_string_view<Ch> text, NulInSpan nul) {
  int depth = 0;
  size_t i = 0;
  while (!detail::AtSpanEnd(text, i, nul)) {
    const Ch c = text[i++];
    if (c == Ch('\\')) {
      if (!detail::AtSpanEnd(text, i, nul)) ++i;
    } else if (c == Ch('(')) {
      ++depth;
    } else if (c == Ch(')') && --depth == 0) {
      break;
    }
  }
  return i;
}

// Length of a quoted string whose opening quote is at text[0]: backslash
// escapes inside, the closing quote included. An unterminated string runs
// to the end of the text.
template <typename Ch>
size_t HeaderQuotedLength(std::basic_string_view<Ch> text, NulInSpan nul) {
  size_t i = 1;
  while (!detail::AtSpanEnd(text, i, nul)) {
    const Ch c = text[i++];
    if (c == Ch('\\')) {
      if (!detail::AtSpanEnd(text, i, nul)) ++i;
    } else if (c == Ch('"')) {
      break;
    }
  }
  return i;
}

}  // namespace taruvo
