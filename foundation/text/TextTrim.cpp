// Trimming of UTF-16 and cp932 text. The cp932 side walks characters from
// the start, because a trailing byte can only be judged once it is known
// whether it is the second half of a double-byte character.
#include "foundation/text/TextTrim.h"

#include <vector>

#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

constexpr std::string_view kIdeographicSpaceAnsi = "\x81\x40";

// Start offsets of the characters of a cp932 text (a lead byte at the very
// end is a character of its own).
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size();) {
    starts.push_back(i);
    i += (IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return starts;
}

// Cuts trailing characters that isBlank accepts.
template <class IsBlank>
std::string TrimRightAnsiBy(std::string_view text, IsBlank isBlank) {
  const std::vector<std::size_t> starts = CharacterStarts(text);
  std::size_t end = text.size();
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    if (!isBlank(text.substr(*it, end - *it))) break;
    end = *it;
  }
  return std::string(text.substr(0, end));
}

bool IsAnsiLineEnd(std::string_view ch) { return ch == "\r" || ch == "\n"; }

bool IsAnsiSpaceOrTab(std::string_view ch) {
  return ch == " " || ch == "\t" || ch == kIdeographicSpaceAnsi;
}

bool IsAnsiBlank(std::string_view ch) {
  return IsAnsiLineEnd(ch) || IsAnsiSpaceOrTab(ch);
}

bool IsWideLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

bool IsTrimBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\u3000';
}

std::u16string TrimText(std::u16string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsTrimBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsTrimBlank(text[last - 1])) --last;
  return std::u16string(text.substr(first, last - first));
}

void TrimInPlace(std::u16string& text) { text = TrimText(text); }

std::u16string TrimRightCopy(std::u16string_view text) {
  std::size_t last = text.size();
  while (last > 0 && IsTrimBlank(text[last - 1])) --last;
  return std::u16string(text.substr(0, last));
}

std::u16string TrimTrailingNewlines(std::u16string_view text) {
  std::size_t last = text.size();
  while (last > 0 && IsWideLineEnd(text[last - 1])) --last;
  return std::u16string(text.substr(0, last));
}

std::string TrimTrailingNewlinesAnsi(std::string_view text) {
  return TrimRightAnsiBy(text, IsAnsiLineEnd);
}

void TrimRightAnsi(std::string& text) {
  text = TrimRightAnsiBy(text, [](std::string_view ch) {
    return ch == " " || ch == "\t" || IsAnsiLineEnd(ch);
  });
}

std::string TrimAnsiText(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size()) {
    if (text.substr(first, 2) == kIdeographicSpaceAnsi) {
      first += 2;
    } else if (IsAnsiBlank(text.substr(first, 1))) {
      ++first;
    } else {
      break;
    }
  }
  return TrimRightAnsiBy(text.substr(first), IsAnsiBlank);
}

std::string TrimRightAnsiWide(std::string_view text) {
  return TrimRightAnsiBy(text, IsAnsiSpaceOrTab);
}

std::string ToUpperAnsi(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(out[i]))) {
      ++i;
    } else if (out[i] >= 'a' && out[i] <= 'z') {
      out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
  }
  return out;
}

}  // namespace taruvo
