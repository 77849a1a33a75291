// Finding the title line (or a gateway's Subject line) in the head of a
// PC-communication mail.
#include "store/room/PcCommHeadTitle.h"

#include "codec/header/EncodedWord.h"
#include "foundation/text/TextCompare.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// "題名：" in code page 932, after four or six blanks.
constexpr std::string_view kTitleLabel = "\x91\xE8\x96\xBC\x81\x46";
constexpr int kShiftJisPage = 932;

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

bool StartsNoCase(std::string_view line, std::string_view prefix) {
  return line.size() >= prefix.size() && CompareBytesNoCase(line, prefix, prefix.size()) == 0;
}

bool IsContinuation(std::string_view line) { return line.starts_with(' ') || line.starts_with('\t'); }

// A MIME content field ends the head: what follows is a part.
bool StartsPartField(std::string_view line) {
  return StartsNoCase(line, "Content-Type:") || StartsNoCase(line, "Content-Transfer-Encoding:");
}

// The first line of text with its line end (the last line may have none),
// taken off text.
std::string_view TakeLine(std::string_view& text) {
  const size_t lf = text.find('\n');
  const size_t size = lf == std::string_view::npos ? text.size() : lf + 1;
  const std::string_view line = text.substr(0, size);
  text.remove_prefix(size);
  return line;
}

}  // namespace

std::optional<std::string_view> PcCommTitleLineText(std::string_view line) {
  for (const size_t blanks : {size_t{4}, size_t{6}}) {
    if (line.size() >= blanks + kTitleLabel.size() && line.find_first_not_of(' ') == blanks &&
        line.substr(blanks, kTitleLabel.size()) == kTitleLabel) {
      return WithoutLineEnd(line.substr(blanks + kTitleLabel.size()));
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindPcCommHeadTitle(std::string_view text) {
  // Line 0 is the listing line and line 1 opens the head, with line 2 too
  // when line 1 is a forwarding line. Only the head is split into lines.
  (void)TakeLine(text);
  if (TakeLine(text).starts_with(kPcCommForwardedMark)) (void)TakeLine(text);
  std::optional<std::string> subject;
  // Without a title line the head ends at its first blank line.
  while (!text.empty() && !text.starts_with("\r\n") && !StartsPartField(text)) {
    const std::string_view line = TakeLine(text);
    if (StartsNoCase(line, "Subject: ") || StartsNoCase(line, "Received: ") ||
        StartsNoCase(line, "Message-Id: ")) {
      // A field with its folded lines, which are no lines of the head;
      // unfolded as Internet fields are: the line break goes, the blank stays.
      std::string value(WithoutLineEnd(line));
      while (IsContinuation(text)) value += WithoutLineEnd(TakeLine(text));
      if (!subject && StartsNoCase(value, "Subject: ")) {
        subject = Utf16ToCp932(DecodeHeaderText(std::string_view(value).substr(9), kShiftJisPage, true));
      }
    } else if (const std::optional<std::string_view> title = PcCommTitleLineText(line)) {
      return std::string(*title);
    }
  }
  return subject;
}

}  // namespace taruvo
