// Recognising the title line in the head of a PC-communication mail.
#include "store/room/PcCommHeadTitle.h"

namespace taruvo {

namespace {

// "題名：" in code page 932, after four or six blanks.
constexpr std::string_view kTitleLabel = "\x91\xE8\x96\xBC\x81\x46";

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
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

}  // namespace taruvo
