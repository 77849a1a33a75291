// Shared by the editor's tests: a host that keeps the clipboard in memory
// and counts beeps, and helpers that show or set lines with their flags.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/CTediData.h"
#include "editor/CTediEditor.h"

namespace taruvo::test {

class RecordingEditorHost : public TediEditorHost {
 public:
  void Beep() override { ++beeps; }
  void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }
  bool SetClipboard(std::u16string_view privateText, std::u16string_view plainText) override {
    clipboardPrivate = std::u16string(privateText);
    clipboardPlain = std::u16string(plainText);
    return clipboardWorks;
  }
  bool SetClipboardPlain(std::u16string_view plainText) override {
    clipboardPrivate.reset();
    clipboardPlain = std::u16string(plainText);
    return clipboardWorks;
  }
  std::optional<std::u16string> ClipboardPrivate() override { return clipboardPrivate; }
  std::optional<std::u16string> ClipboardPlain() override { return clipboardPlain; }
  std::optional<std::filesystem::path> ChooseTextFile() override { return chosenFile; }
  void PostCommand(int id) override { posted.push_back(id); }
  void OpenLink(std::u16string_view link, int mode) override { links.emplace_back(std::u16string(link), mode); }

  int beeps = 0;
  bool clipboardWorks = true;
  std::vector<std::u16string> messages;
  std::optional<std::u16string> clipboardPrivate, clipboardPlain;
  std::optional<std::filesystem::path> chosenFile;
  std::vector<int> posted;
  std::vector<std::pair<std::u16string, int>> links;
};

// Lines as "text" with "+" appended to a continued line.
inline std::vector<std::u16string> ShownLines(const CTediData& data) {
  std::vector<std::u16string> lines;
  for (int32_t i = 0; i < data.LineCount(); ++i) {
    lines.emplace_back(data.GetLineText(i));
    if (data.Line(i).IsContinued()) lines.back() += u"+";
  }
  return lines;
}

// Sets lines written as ShownLines shows them ("+" at the end: continued).
inline void SetShownLines(CTediData& data, const std::vector<std::u16string>& lines) {
  std::string image = "\xFF\xFF\xFF\xFF";
  for (std::u16string text : lines) {
    uint8_t flag = 0;
    if (!text.empty() && text.back() == u'+') text.pop_back(), flag = 1;
    const uint32_t n = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    for (char16_t u : text) image.push_back(static_cast<char>(u & 0xFF)), image.push_back(static_cast<char>(u >> 8));
    image.push_back(static_cast<char>(flag));
  }
  (void)data.ReadAutoBackupImage(image);
}

}  // namespace taruvo::test
