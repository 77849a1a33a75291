// Reply subjects, quoting and full-width folding.
#include "foundation/text/MailText.h"

#include <algorithm>
#include <array>

#include "foundation/text/TextLines.h"
#include "platform/text/Cp932.h"
#include "platform/services/TextMeasurer.h"

namespace taruvo {
namespace {

// Entry k is the full-width form of ASCII 0x20 + k.
constexpr std::array<char16_t, 95> MakeFullWidthTable() {
  std::array<char16_t, 95> table{};
  table[0] = u'\u3000';
  for (int k = 1; k < 95; ++k) table[k] = static_cast<char16_t>(0xFF01 + k - 1);
  // These three must follow the loop, which has already put U+FF02, U+FF07 and U+FF3C in the same
  // slots.
  table['"' - 0x20] = u'\u201D';
  table['\'' - 0x20] = u'\u2019';
  table['\\' - 0x20] = u'\uFFE5';
  return table;
}
constexpr std::array<char16_t, 95> kFullWidth = MakeFullWidthTable();

// The ASCII character of a full-width form, or 0.
char HalfWidthOf(char16_t unit) {
  // The position plus 0x20 is the ASCII code, so U+FF21 at index 33 gives 'A'. The smallest match
  // is 0x20, which leaves 0 free for "not found".
  const auto it = std::find(kFullWidth.begin(), kFullWidth.end(), unit);
  return it == kFullWidth.end() ? 0 : static_cast<char>(0x20 + (it - kFullWidth.begin()));
}

// The same table as cp932 codes (lead << 8 | trail).
const std::array<unsigned, 95>& FullWidthCodes() {
  // Built on the first call and then reused. The order must match kFullWidth, since
  // FullWidthToHalfWidthAnsi turns the index into the ASCII code.
  static const std::array<unsigned, 95> codes = [] {
    std::array<unsigned, 95> out{};
    for (std::size_t k = 0; k < kFullWidth.size(); ++k) out[k] = Cp932CodeOf(kFullWidth[k]);
    return out;
  }();
  return codes;
}

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// One reply marker at the front of rest (R/r, E/e, then ":", "^[n]:" or
// "*[*][n]:", then one optional blank). False, rest unchanged, when there is none.
bool TakeReplyMarker(std::u16string_view& rest) {
  if (rest.size() < 3 || (rest[0] != u'R' && rest[0] != u'r') || (rest[1] != u'E' && rest[1] != u'e')) {
    return false;
  }
  std::size_t i = 2;
  if (rest[i] == u'^') {
    ++i;
  } else if (rest[i] == u'*') {
    ++i;
    if (i < rest.size() && rest[i] == u'*') ++i;
  }
  // i > 2 means a ^ or * was read, so "Re2:" is no marker. In "Re^2: x" the colon is at index 4
  // and rest becomes "x".
  if (i > 2) {
    while (i < rest.size() && IsAsciiDigit(rest[i])) ++i;
  }
  if (i >= rest.size() || rest[i] != u':') return false;
  ++i;
  if (i < rest.size() && (rest[i] == u' ' || rest[i] == u'\t')) ++i;
  rest.remove_prefix(i);
  return true;
}

void AppendQuotedLine(std::u16string& out, std::u16string_view quoteMark, std::u16string_view line) {
  out += quoteMark;
  const std::size_t start = out.size();
  out += line;
  // The range starts behind the quote mark, so a NUL in the mark itself is kept and earlier lines
  // are not scanned again.
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), u'\0', u' ');
  out += u"\r\n";
}

// A unit of a text-end command in plain upper-case ASCII (full-width forms folded).
char16_t CommandUnit(char16_t c) {
  // Plain offset arithmetic, not kFullWidth: U+FF0F becomes 0x2F, a slash. Full-width lower-case
  // letters become ASCII here and are upper-cased by the next line.
  if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFF01 + 0x21);
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

std::u16string MakeReplySubject(std::u16string_view subject) {
  // Each success removes at least three units, so the loop ends. Only one blank goes with a
  // marker, so in "Re:  Re: x" the second marker stays.
  while (TakeReplyMarker(subject)) {
  }
  return u"Re: " + std::u16string(subject);
}

std::size_t QuoteRewrapper::MarkColumns(std::u16string_view quoteMark) const {
  return static_cast<std::size_t>(MeasureTextColumns(quoteMark));
}

bool QuoteTextLines(std::u16string& out, std::u16string_view text, std::u16string_view quoteMark,
                    const QuoteRewrapper* rewrapper, bool keepLinks) {
  // text and quoteMark must not view out, which is emptied before either is read.
  out.clear();
  std::vector<std::u16string> lines;
  if (rewrapper != nullptr) {
    const std::size_t markCells = rewrapper->MarkColumns(quoteMark);
    // The sizes are unsigned, so a mark of 79 cells or more would give 0 or wrap around; it gets
    // one column instead. A mark of 2 cells leaves 77.
    const std::size_t columns = markCells < kQuoteWrapColumns ? kQuoteWrapColumns - markCells : 1;
    lines = rewrapper->Wrap(text, columns, keepLinks);
  } else {
    SplitLinesInto(lines, text);
  }
  for (const std::u16string& line : lines) AppendQuotedLine(out, quoteMark, line);
  return true;
}

bool IsTextEndCommand(std::u16string_view line) {
  static constexpr std::u16string_view kCommands[] = {u"..", u"/E", u"/EX", u"//", u"/POST"};
  std::size_t end = 0;
  while (end < line.size() && line[end] != u'\0' && line[end] != u'\r' && line[end] != u'\n') ++end;
  // The longest command has five units and folding keeps the count, so longer lines fail before
  // any copying. An empty line matches no command.
  if (end > 5) return false;
  std::u16string folded;
  for (std::size_t i = 0; i < end; ++i) folded += CommandUnit(line[i]);
  return std::find(std::begin(kCommands), std::end(kCommands), folded) != std::end(kCommands);
}

std::u16string FullWidthToHalfWidth(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (const char half = HalfWidthOf(c); half != 0) c = static_cast<char16_t>(half);
  }
  return out;
}

std::string FullWidthToHalfWidthAnsi(std::string_view text) {
  const std::array<unsigned, 95>& codes = FullWidthCodes();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (!IsCp932LeadByte(lead) || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const unsigned code = lead << 8 | static_cast<unsigned char>(text[i + 1]);
    const auto it = std::find(codes.begin(), codes.end(), code);
    if (it != codes.end()) {
      out += static_cast<char>(0x20 + (it - codes.begin()));
    } else {
      out.append(text.substr(i, 2));
    }
    // Steps over the trail byte, which would otherwise be read again as a character of its own.
    ++i;
  }
  return out;
}

}  // namespace taruvo
