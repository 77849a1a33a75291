// The address-list grammar, written once over the character type so that
// the UTF-16 and the byte forms cannot drift apart.
#include "codec/header/AddressList.h"

#include <optional>

#include "codec/header/RawHeaderText.h"
#include "foundation/text/HeaderSpans.h"
#include "foundation/text/HeaderTokens.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Cuts address-list text into tokens and builds from them either address records or the unchanged
// text of each element. ForEachToken drives both paths through NextToken. ParseList collects
// tokens in a pending list, passes each finished element to BuildAddressName and lets AppendEntry
// convert the result, while SplitList glues tokens together again between commas. Tokens are views
// into the caller's text, so that text must stay alive and unchanged during the walk. The
// overloads at the end instantiate the templates for char16_t and for char.
template <typename Ch>
using View = std::basic_string_view<Ch>;
template <typename Ch>
using Str = std::basic_string<Ch>;

template <typename Ch>
bool IsSpecial(Ch c) {
  const auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Ch>>(c));
  // The range test must come before the narrowing: U+012C cut down to a char would be 0x2C, a
  // comma, and would be taken for a separator.
  return u < 0x80 && IsAddressSpecial(static_cast<char>(u));
}

template <typename Ch>
bool IsBlankOrTab(Ch c) {
  return c == Ch(' ') || c == Ch('\t');
}

// What trimming removes: the C library's white space, and in UTF-16 text
// also the ideographic space that Japanese names are often typed with.
template <typename Ch>
bool IsTrimSpace(Ch c) {
  if (c == Ch(' ') || (c >= Ch('\t') && c <= Ch('\r'))) return true;
  if constexpr (sizeof(Ch) > 1) return c == Ch(0x3000);
  return false;
}

template <typename Ch>
View<Ch> Trim(View<Ch> text) {
  while (!text.empty() && IsTrimSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Needs a non-empty text, because the first character is read at once and selects the token kind;
// NextToken checks this beforehand.
template <typename Ch>
size_t TokenLength(View<Ch> text, View<Ch> previous) {
  const Ch first = text.front();
  if (IsBlankOrTab(first)) {
    size_t n = 1;
    while (n < text.size() && IsBlankOrTab(text[n])) ++n;
    return n;
  }
  if (first == Ch('(')) return HeaderCommentLength(text, NulInSpan::kIsText);
  // A bracket opens a literal only right after "@". In "taro@[IPv6:2001:db8::1]" the whole bracket
  // is then one token, and its colons never reach the group handling in ParseList.
  if (first == Ch('[') && previous.size() == 1 && previous.front() == Ch('@')) {
    const size_t close = text.find(Ch(']'));
    return close == View<Ch>::npos ? text.size() : close + 1;
  }
  if (first == Ch('"')) return HeaderQuotedLength(text, NulInSpan::kIsText);
  if (IsSpecial(first)) return 1;
  // The tests above have ruled out a blank or special first character, so the count starts at 1
  // and an atom is never empty.
  size_t n = 1;
  while (n < text.size() && !IsBlankOrTab(text[n]) && !IsSpecial(text[n])) ++n;
  return n;
}

template <typename Ch>
View<Ch> NextToken(View<Ch>& cursor, View<Ch> previous) {
  if (cursor.empty()) return {};
  const View<Ch> token = cursor.substr(0, TokenLength(cursor, previous));
  cursor.remove_prefix(token.size());
  return token;
}

// The size test keeps a quoted "," (three characters, quotes included) from passing for a
// separator.
template <typename Ch>
bool IsOneChar(View<Ch> token, char c) {
  return token.size() == 1 && token.front() == Ch(c);
}

template <typename Ch>
bool IsComment(View<Ch> token) {
  return !token.empty() && token.front() == Ch('(');
}

// The surrounding quotes are not cut off first; the loop drops them like any other unescaped
// quote. The text "A \"B\"" with its outer quotes thus becomes A "B".
template <typename Ch>
Str<Ch> Unquote(View<Ch> text) {
  if (text.size() < 2 || text.front() != Ch('"') || text.back() != Ch('"')) return Str<Ch>(text);
  Str<Ch> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Ch('\\')) {
      // Stepping over the backslash takes the next character as it is, so an escaped quote or
      // backslash survives the tests of this loop.
      if (++i < text.size()) out += text[i];
    } else if (text[i] != Ch('"')) {
      out += text[i];
    }
  }
  return out;
}

template <typename Ch>
Str<Ch> Unwrap(View<Ch> text) {
  if (text.size() < 2 || text.front() != Ch('(') || text.back() != Ch(')')) return Str<Ch>(text);
  // The outer parentheses go before the loop because the loop keeps those it meets: "(a (b) \) c)"
  // gives "a (b) ) c".
  const View<Ch> inner = text.substr(1, text.size() - 2);
  Str<Ch> out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == Ch('\\')) {
      if (++i < inner.size()) out += inner[i];
    } else {
      out += inner[i];
    }
  }
  return out;
}

template <typename Ch>
Str<Ch> Quote(View<Ch> text) {
  Str<Ch> out;
  out.reserve(text.size() + 2);
  out += Ch('"');
  for (const Ch c : text) {
    if (c == Ch('\\') || c == Ch('"')) out += Ch('\\');
    out += c;
  }
  out += Ch('"');
  return out;
}

template <typename Ch>
struct AddressParts {
  Str<Ch> address;
  Str<Ch> name;
};

// Turns the tokens of one list element into its address and display name.
template <typename Ch>
AddressParts<Ch> BuildAddressName(const std::vector<View<Ch>>& tokens) {
  // The search runs from the end, so the last "<" opens the address and an earlier one falls into
  // the name. An index equal to tokens.size() means that no bracket was found.
  size_t open = tokens.size();
  for (size_t k = tokens.size(); k-- > 0;) {
    if (IsOneChar(tokens[k], '<')) {
      open = k;
      break;
    }
  }
  // Without a ">" this stays at tokens.size(), so everything after "<" still counts as the
  // address.
  size_t close = tokens.size();
  if (open < tokens.size()) {
    for (size_t k = open + 1; k < tokens.size(); ++k) {
      if (IsOneChar(tokens[k], '>')) {
        close = k;
        break;
      }
    }
  }
  AddressParts<Ch> parts;
  Str<Ch> name;
  std::optional<View<Ch>> firstComment;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const View<Ch> token = tokens[k];
    if (k == open || k == close) continue;
    const bool inAngle = open < tokens.size() && k > open && k < close;
    // With no "<" at all, each token that is not a comment belongs to the address.
    const bool isAddress = (open == tokens.size() || inAngle) && !IsComment(token);
    if (isAddress) {
      parts.address += Trim(token);
    } else if (IsComment(token)) {
      if (!firstComment) firstComment = token;
    } else {
      // Blanks are kept here, since they separate the words of a name; only the ends are trimmed
      // afterwards.
      name += token;
    }
  }
  parts.name = Unquote(Trim(View<Ch>(name)));
  if (parts.name.empty() && firstComment) {
    const Str<Ch> comment = Unwrap(*firstComment);
    parts.name = Str<Ch>(Trim(View<Ch>(comment)));
  }
  return parts;
}

void AppendEntry(AddressParts<char16_t>&& parts, std::vector<ADDRESS_NAME>& out) {
  ADDRESS_NAME entry;
  entry.address = std::move(parts.address);
  entry.rawDisplayName = Utf16ToCp932(parts.name);
  out.push_back(std::move(entry));
}

void AppendEntry(AddressParts<char>&& parts, std::vector<ADDRESS_NAME>& out) {
  ADDRESS_NAME entry;
  // The character set is chosen for each address separately, from its own bytes.
  entry.address = IsEightBitUtf8(parts.address) ? Utf8ToUtf16(parts.address)
                                                : Cp932ToUtf16(parts.address);
  entry.rawDisplayName = std::move(parts.name);
  out.push_back(std::move(entry));
}

// Walks the tokens of a list, keeping the previous non-blank token that
// decides whether "[" opens a domain literal.
template <typename Ch, typename OnToken>
void ForEachToken(View<Ch> text, OnToken&& onToken) {
  View<Ch> previous;
  while (!text.empty()) {
    const View<Ch> token = NextToken(text, previous);
    onToken(token);
    if (!Trim(token).empty()) previous = token;
  }
}

template <typename Ch>
void ParseList(View<Ch> text, std::vector<ADDRESS_NAME>& out) {
  if (const size_t nul = text.find(Ch(0)); nul != View<Ch>::npos) text = text.substr(0, nul);
  std::vector<View<Ch>> pending;
  // Inside angle brackets a colon ends a route (RFC 5322 section 4.4), not
  // a group name; what follows the last "<" is pending[angleStart + 1...].
  std::optional<size_t> angleStart;
  // A group name inside brackets ("<Undisclosed-Recipient:@host;>"): no
  // address until the closing bracket.
  bool skipToClose = false;
  const auto flush = [&] {
    // The index points into pending, so it must not outlive the element. The route state may stay
    // as it is, because it is read only while angleStart is set.
    angleStart.reset();
    if (pending.empty()) return;
    AddressParts<Ch> parts = BuildAddressName(pending);
    // An element such as "Taro <>" has a name but no address and is dropped here.
    if (!parts.address.empty()) AppendEntry(std::move(parts), out);
    pending.clear();
  };
  // Whether the text after the last "<" is an obsolete route
  // ("@a.example,@b.example:"): decided by its first token that is neither
  // blank nor a comment, which is "@" for a route.
  // Three states rather than an optional<bool>, which GCC's optimiser
  // takes for read before it is set.
  enum class Route { kUndecided, kRoute, kNoRoute } route = Route::kUndecided;
  ForEachToken(text, [&](View<Ch> token) {
    if (angleStart && route == Route::kUndecided && !Trim(token).empty() && !IsComment(token)) {
      route = IsOneChar(token, '@') ? Route::kRoute : Route::kNoRoute;
    }
    // Computed after the decision above, so it already takes the current token into account.
    const bool inRoute = angleStart && route == Route::kRoute;
    if (skipToClose) {
      // A comma ends the skipping too, so a missing ">" loses text only up to the next comma.
      // Nothing needs flushing then, because pending was emptied when the skipping began.
      skipToClose = !IsOneChar(token, '>') && !IsOneChar(token, ',');
    } else if (IsOneChar(token, '<')) {
      angleStart = pending.size();
      route = Route::kUndecided;
      pending.push_back(token);
    } else if (IsOneChar(token, '>')) {
      angleStart.reset();
      pending.push_back(token);
    } else if (IsOneChar(token, ':') && angleStart) {
      if (inRoute) {
        pending.resize(*angleStart + 1);
        route = Route::kNoRoute;  // the address follows
      } else {
        pending.clear();
        angleStart.reset();
        skipToClose = true;
      }
    } else if (IsOneChar(token, ':')) {
      pending.clear();
    } else if ((IsOneChar(token, ',') || IsOneChar(token, ';')) && !inRoute) {
      flush();
    } else {
      pending.push_back(token);
    }
  });
  // The last element usually has no separator behind it; when it had one, pending is empty or
  // blank and gives no entry.
  flush();
}

template <typename Ch>
void SplitList(View<Ch> text, std::vector<Str<Ch>>& out) {
  Str<Ch> element;
  ForEachToken(text, [&](View<Ch> token) {
    if (IsOneChar(token, ',')) {
      out.push_back(std::move(element));
      // A moved-from string has an unspecified value, so it is emptied before the next element is
      // collected.
      element.clear();
    } else {
      element += token;
    }
  });
  out.push_back(std::move(element));
}

}  // namespace

std::u16string_view NextAddressToken(std::u16string_view& cursor, std::u16string_view previous) {
  return NextToken(cursor, previous);
}

std::string_view NextAddressToken(std::string_view& cursor, std::string_view previous) {
  return NextToken(cursor, previous);
}

void ParseAddressList(std::u16string_view text, std::vector<ADDRESS_NAME>& out) { ParseList(text, out); }
void ParseAddressList(std::string_view text, std::vector<ADDRESS_NAME>& out) { ParseList(text, out); }

void SplitAddressList(std::u16string_view text, std::vector<std::u16string>& out) { SplitList(text, out); }
void SplitAddressList(std::string_view text, std::vector<std::string>& out) { SplitList(text, out); }

std::u16string QuoteString(std::u16string_view text) { return Quote(text); }
std::string QuoteString(std::string_view text) { return Quote(text); }

std::u16string UnquoteString(std::u16string_view text) { return Unquote(text); }
std::string UnquoteString(std::string_view text) { return Unquote(text); }

std::u16string UnwrapComment(std::u16string_view text) { return Unwrap(text); }
std::string UnwrapComment(std::string_view text) { return Unwrap(text); }

std::string QuoteIfSpecial(std::string_view text) {
  for (const char c : text) {
    // One special character is enough to quote the whole text, not just the part around it.
    if (IsAddressSpecial(c)) return QuoteString(text);
  }
  return std::string(text);
}

}  // namespace taruvo
