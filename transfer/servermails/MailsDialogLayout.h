// MAILSDLG.DAT: where the server-mails dialog was and how wide its columns
// were when it last closed.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

struct MailsDialogLayout {
  static constexpr int kColumnCount = 8;
  bool hasRect = false;
  std::array<int, 4> rect{};  // left, top, right, bottom of the normal position
  bool hasWidths = false;
  std::array<int, kColumnCount> widths{};
};

// Takes the values of a line that holds all its numbers; other lines, and
// lines with too few numbers or numbers outside int, leave the layout alone.
void ReadMailsDialogLayoutText(std::u16string_view text, MailsDialogLayout& layout);
std::u16string MailsDialogLayoutText(const MailsDialogLayout& layout);

// From the data folder; missing or damaged leaves the layout as it was.
void LoadMailsDialogLayout(const std::filesystem::path& dataFolder, MailsDialogLayout& layout);
[[nodiscard]] bool SaveMailsDialogLayout(const std::filesystem::path& dataFolder, const MailsDialogLayout& layout);

}  // namespace taruvo
