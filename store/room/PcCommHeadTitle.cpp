// Finding the title line (or a gateway's Subject line) in the head of a
// PC-communication mail.
#include "store/room/PcCommHeadTitle.h"

#include <vector>

#include "codec/header/EncodedWord.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// "回送" in code page 932: a forwarded mail, whose opening takes one more line.
constexpr std::string_view kForwardedMark = "\x89\xF1\x91\x97";
// "題名：" in code page 932, after four or six blanks.
constexpr std::string_view kTitleLabel = "\x91\xE8\x96\xBC\x81\x46";
constexpr int kShiftJisPage = 932;

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

bool StartsNoCase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = line[i];
    char b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The text after the label of a title line; nothing for any other line.
std::optional<std::string_view> TitleOfLine(std::string_view line) {
  for (const size_t blanks : {size_t{4}, size_t{6}}) {
    if (line.size() >= blanks + kTitleLabel.size() && line.find_first_not_of(' ') == blanks &&
        line.substr(blanks, kTitleLabel.size()) == kTitleLabel) {
      return WithoutLineEnd(line.substr(blanks + kTitleLabel.size()));
    }
  }
  return std::nullopt;
}

bool IsContinuation(std::string_view line) { return line.starts_with(' ') || line.starts_with('\t'); }

// A MIME content field ends the head: what follows is a part.
bool StartsPartField(std::string_view line) {
  return StartsNoCase(line, "Content-Type:") || StartsNoCase(line, "Content-Transfer-Encoding:");
}

// The lines of text, each with its line end (a last line may have none).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    const size_t size = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

}  // namespace

std::optional<std::string> FindPcCommHeadTitle(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  // Line 0 is the listing line and line 1 opens the head, with line 2 too
  // when line 1 is a forwarding line.
  size_t i = lines.size() > 1 && lines[1].starts_with(kForwardedMark) ? 3 : 2;
  std::optional<std::string> subject;
  // Without a title line the head ends at its first blank line.
  while (i < lines.size() && !lines[i].starts_with("\r\n") && !StartsPartField(lines[i])) {
    const std::string_view line = lines[i];
    if (StartsNoCase(line, "Subject: ") || StartsNoCase(line, "Received: ") ||
        StartsNoCase(line, "Message-Id: ")) {
      // A field with its folded lines, which are no lines of the head.
      std::string value(WithoutLineEnd(line));
      // Unfolded as Internet fields are: the line break goes, the blank stays.
      for (++i; i < lines.size() && IsContinuation(lines[i]); ++i) value += WithoutLineEnd(lines[i]);
      if (!subject && StartsNoCase(value, "Subject: ")) {
        subject = Utf16ToCp932(DecodeHeaderText(std::string_view(value).substr(9), kShiftJisPage, true));
      }
      continue;
    }
    if (const std::optional<std::string_view> title = TitleOfLine(line)) return std::string(*title);
    ++i;
  }
  return subject;
}

}  // namespace taruvo
