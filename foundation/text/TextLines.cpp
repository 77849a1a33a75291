// Line and list handling shared by the settings readers and the mail text
// code; the UTF-16 and cp932 forms share one implementation.
#include "foundation/text/TextLines.h"

#include <algorithm>

namespace taruvo {
namespace {

// Takes one line off the front of text (see NextLine).
template <class Unit>
bool TakeLine(std::basic_string_view<Unit>& text, std::basic_string_view<Unit>& line) {
  // The end is reached when nothing remains, not when a line is empty: "a\n" gives just "a", while
  // "\n" alone gives one empty line.
  if (text.empty()) return false;
  std::size_t end = 0;
  while (end < text.size() && text[end] != Unit('\r') && text[end] != Unit('\n')) ++end;
  line = text.substr(0, end);
  std::size_t next = end;
  if (next < text.size()) {
    // Only CR followed by LF counts as one end. LF followed by CR is two, so "a\n\rb" gives "a",
    // an empty line and "b".
    next += (text[next] == Unit('\r') && next + 1 < text.size() && text[next + 1] == Unit('\n'))
                ? 2
                : 1;
  }
  text.remove_prefix(next);
  return true;
}

// text must not view a string held in lines, because clear() destroys those strings before text is
// read.
template <class Unit>
void SplitInto(std::vector<std::basic_string<Unit>>& lines, std::basic_string_view<Unit> text) {
  lines.clear();
  std::basic_string_view<Unit> line;
  while (TakeLine(text, line)) lines.emplace_back(line);
}

// Since the last element gets its separator too, joining with a line end and splitting again
// restores the list, provided no element contains a line end itself.
template <class Unit>
std::basic_string<Unit> Join(const std::vector<std::basic_string<Unit>>& lines,
                             std::basic_string_view<Unit> separator) {
  std::basic_string<Unit> out;
  for (const auto& line : lines) {
    out += line;
    out += separator;
  }
  return out;
}

bool IsTokenBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

void SplitLinesInto(std::vector<std::u16string>& lines, std::u16string_view text) {
  SplitInto(lines, text);
}

void SplitAnsiLines(std::vector<std::string>& lines, std::string_view text) {
  SplitInto(lines, text);
}

void SplitCommaList(std::u16string_view text, std::vector<std::u16string>& items) {
  items.clear();
  while (!text.empty()) {
    const std::size_t comma = text.find(u',');
    // A comma at the front ends the splitting: "a,,b" gives "a" and then ",b" as one item. With
    // "a," nothing remains after the first item, so no empty one is added.
    if (comma == std::u16string_view::npos || comma == 0) {
      items.emplace_back(text);
      return;
    }
    items.emplace_back(text.substr(0, comma));
    text.remove_prefix(comma + 1);
  }
}

std::u16string JoinLines(const std::vector<std::u16string>& lines, std::u16string_view separator) {
  return Join(lines, separator);
}

std::string JoinAnsiLines(const std::vector<std::string>& lines, std::string_view separator) {
  return Join(lines, separator);
}

std::u16string ConcatStrings(const std::vector<std::u16string>& items) {
  return Join(items, std::u16string_view());
}

std::string JoinLinesWithSpaces(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// Copies the line, so it doesn't depend on the buffer behind text afterwards. On false, line keeps
// its earlier content.
bool NextLine(std::u16string_view& text, std::u16string& line) {
  std::u16string_view view;
  if (!TakeLine(text, view)) return false;
  line.assign(view);
  return true;
}

std::u16string ToCrLfText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      out += u"\r\n";
      // Skips the LF of a CR LF pair, which would otherwise be written out as a second line end.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void NextCommandLineToken(std::u16string_view commandLine, std::u16string& token,
                          std::size_t& position) {
  token.clear();
  // A position beyond the end is treated as the end, which gives an empty token and sets position
  // to the length.
  std::size_t i = std::min(position, commandLine.size());
  while (i < commandLine.size() && IsTokenBlank(commandLine[i])) ++i;
  // Quotes count only at the start of a token; a quote further in is an ordinary character, and a
  // blank after it still ends the token.
  if (i < commandLine.size() && commandLine[i] == u'"') {
    const std::size_t close = commandLine.find(u'"', i + 1);
    const std::size_t end = close == std::u16string_view::npos ? commandLine.size() : close;
    token.assign(commandLine.substr(i + 1, end - i - 1));
    // For "a b" in quotes at the start of the line, the closing quote is at 4 and position becomes
    // 5. An empty pair of quotes also gives an empty token, so callers need position to tell it
    // from an exhausted line.
    position = close == std::u16string_view::npos ? end : close + 1;
    return;
  }
  const std::size_t start = i;
  while (i < commandLine.size() && !IsTokenBlank(commandLine[i])) ++i;
  token.assign(commandLine.substr(start, i - start));
  position = i;
}

std::u16string EncloseInQuotes(std::u16string_view text, char16_t quote) {
  std::u16string out(1, quote);
  for (const char16_t c : text) {
    out += c;
    // With a double quote as quote, a"b becomes "a""b". NextCommandLineToken doesn't undo the
    // doubling; it would end that token after the a.
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

}  // namespace taruvo
