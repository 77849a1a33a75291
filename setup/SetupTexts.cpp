// The title and the filling in of the installer's texts.
#include "setup/SetupTexts.h"

#include <string>

namespace taruvo {

namespace {

// Fills in the installer's texts by literal search and replace, working on copies so the message
// constants stay as they are. Placeholders are replaced everywhere they occur, while number and
// string each go into one spot.
constexpr size_t kLongestPlaceholderText = 8192;

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  // The search resumes behind the inserted text, so a replacement that contains the placeholder
  // cannot loop forever.
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void ReplaceFirst(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  if (const size_t at = text.find(from); at != std::u16string::npos) text.replace(at, from.size(), to);
}

}  // namespace

std::u16string GetSetupTitle(std::u16string_view version) {
  if (version.empty()) return std::u16string(kSetupAppName) + u"のインストール";
  return std::u16string(kSetupAppName) + u" " + std::u16string(version) + u" のインストール";
}

std::u16string ReplacePlaceholder(std::u16string_view text) {
  std::u16string out(text);
  if (out.size() > kLongestPlaceholderText) return out;
  ReplaceAll(out, u"$APP$", kSetupAppName);
  ReplaceAll(out, u"$EXE$", kSetupProgramFile);
  return out;
}

std::u16string FormatSetupText(std::u16string_view text, long number, std::u16string_view string) {
  std::u16string out(text);
  const std::string digits = std::to_string(number);
  // The number goes in before the string, so a "%d" inside the string is not taken for the
  // number's place if the text has its own. With 13, "(%d)" becomes "(13)".
  ReplaceFirst(out, u"%d", std::u16string(digits.begin(), digits.end()));
  ReplaceFirst(out, u"%s", string);
  return out;
}

}  // namespace taruvo
