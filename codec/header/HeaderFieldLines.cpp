// Field names, unfolding and name comparison over raw header lines.
#include "codec/header/HeaderFieldLines.h"

#include <algorithm>

namespace taruvo {

namespace {

// Reads field names and values from raw header lines, joins folded lines, and reduces a header to
// the fields of the duplicate key. The templates serve both byte and UTF-16 lines, so both follow
// the same name rules; the public functions are mostly thin wrappers over them. Comparison folds
// ASCII letters only.
template <typename Ch>
bool IsBlankOrTab(Ch c) {
  return c == Ch(' ') || c == Ch('\t');
}

template <typename Ch>
char16_t AsciiUpper(Ch c) {
  // Going through the unsigned type keeps a byte such as 0xE9 at 0x00E9; a signed char would
  // otherwise widen to 0xFFE9.
  const auto u = static_cast<char16_t>(static_cast<std::make_unsigned_t<Ch>>(c));
  return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - 32) : u;
}

template <typename Ch>
bool EqualsNoCaseT(std::basic_string_view<Ch> a, std::basic_string_view<Ch> b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](Ch x, Ch y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The one reader of field names, for bytes and for UTF-16 lines alike.
template <typename Ch>
bool ReadFieldName(std::basic_string_view<Ch>& cursor, std::basic_string_view<Ch>& name) {
  size_t end = 0;
  while (end < cursor.size() && cursor[end] != Ch(0) && !IsBlankOrTab(cursor[end]) &&
         cursor[end] != Ch(':')) {
    ++end;
  }
  // An empty name, as in a line that starts with a blank or a colon, fails with the cursor
  // unmoved.
  if (end == 0) return false;
  const std::basic_string_view<Ch> found = cursor.substr(0, end);
  while (end < cursor.size() && IsBlankOrTab(cursor[end])) ++end;
  // Blanks between name and colon are allowed: "Subject : x" gives "Subject" and leaves " x" in
  // the cursor. Without a colon the cursor still moves past the name and blanks, while name is
  // left untouched.
  if (end == cursor.size() || cursor[end] != Ch(':')) {
    cursor.remove_prefix(end);
    return false;
  }
  name = found;
  cursor.remove_prefix(end + 1);
  return true;
}

template <typename Ch>
std::basic_string_view<Ch> SkipOneBlankT(std::basic_string_view<Ch> value) {
  if (!value.empty() && IsBlankOrTab(value.front())) value.remove_prefix(1);
  return value;
}

}  // namespace

bool ReadHeaderFieldName(std::string_view& cursor, std::string_view& name) {
  return ReadFieldName(cursor, name);
}

bool ReadHeaderFieldName(std::u16string_view& cursor, std::u16string_view& name) {
  return ReadFieldName(cursor, name);
}

std::string UnfoldHeaderField(const HeaderLines& lines, size_t index, size_t& next) {
  // index must be below lines.size(), as it is not checked here. "Subject: a" followed by a line
  // holding a tab and "b" gives "Subject: a b".
  std::string field = lines[index];
  size_t j = index + 1;
  for (; j < lines.size(); ++j) {
    std::string_view line = lines[j];
    if (line.empty() || !IsBlankOrTab(line.front())) break;
    // The fold stands for one blank, also before an encoded word: RFC 2047
    // drops white space only between two encoded words, and the header
    // decoder does that itself.
    while (!line.empty() && IsBlankOrTab(line.front())) line.remove_prefix(1);
    field += ' ';
    field += line;
  }
  // next is the first line that is not a continuation, or lines.size(), so a caller can resume its
  // scan there.
  next = j;
  return field;
}

std::optional<std::u16string_view> FindHeaderField(std::u16string_view line,
                                                   std::u16string_view name) {
  std::u16string_view found;
  if (!ReadFieldName(line, found) || !EqualsNoCaseT(found, name)) return std::nullopt;
  return SkipOneBlankT(line);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCaseT(text.substr(0, prefix.size()), prefix);
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return EqualsNoCaseT(a, b); }

std::string_view SkipOneBlank(std::string_view value) { return SkipOneBlankT(value); }

bool ReadNamedFieldValue(std::string_view field, std::string_view name, std::string_view& value) {
  // The value ends at the first NUL; without one, find returns npos and substr keeps the whole
  // field.
  field = field.substr(0, field.find('\0'));
  std::string_view found;
  if (!ReadFieldName(field, found) || !EqualsNoCaseT(found, name)) return false;
  value = SkipOneBlankT(field);
  return true;
}

namespace {

// Whether a line that starts a field belongs to the duplicate key.
bool IsDuplicateKeyField(std::string_view line) {
  static constexpr std::string_view kFirst[] = {"subject", "from", "reply-to", "to",
                                                "cc",      "bcc",  "received"};
  std::string_view prefix;
  for (const std::string_view candidate : kFirst) {
    if (StartsWithNoCase(line, candidate)) {
      prefix = candidate;
      break;
    }
  }
  if (prefix.empty() && StartsWithNoCase(line, "date")) prefix = "date";
  if (prefix.empty() && StartsWithNoCase(line, "message-id")) prefix = "message-id";
  if (prefix.empty()) return false;
  std::string_view name;
  // The prefix match only picks a candidate; the full name must equal it. "Received-SPF: x" passes
  // the prefix test for "received" but is turned down here.
  return ReadHeaderFieldName(line, name) && EqualsNoCase(name, prefix);
}

}  // namespace

void KeepDuplicateKeyHeaderLines(HeaderLines& lines) {
  bool keep = false;  // a continuation at the very start is dropped
  std::vector<bool> keeps;
  keeps.reserve(lines.size());
  for (const std::string& line : lines) {
    // A continuation line inherits the decision made for the line that began its field. An empty
    // line begins anew and has no name, so it is dropped.
    if (line.empty() || !IsBlankOrTab(line.front())) keep = IsDuplicateKeyField(line);
    keeps.push_back(keep);
  }
  size_t out = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (keeps[i]) {
      // Kept lines move down in their order; out never passes i, so no line still to be read is
      // overwritten. The test avoids moving a string onto itself.
      if (out != i) lines[out] = std::move(lines[i]);
      ++out;
    }
  }
  lines.resize(out);
}

}  // namespace taruvo
