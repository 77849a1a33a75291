// What the editing core needs from the window it runs in: a beep, messages,
// the clipboard, a file choice, commands for the compose window and links
// to open. The defaults do nothing (a test or a window overrides them).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

class TediEditorHost {
 public:
  virtual ~TediEditorHost() = default;
  // The warning beep of a refused edit or an empty undo.
  virtual void Beep() {}
  virtual void ShowMessage(std::u16string_view text) {}
  // Puts both forms of a selection on the clipboard: the private form (line
  // ends only at paragraph ends) and plain text; false when it could not.
  [[nodiscard]] virtual bool SetClipboard(std::u16string_view privateText, std::u16string_view plainText) {
    return false;
  }
  // Plain text only (a copied link).
  [[nodiscard]] virtual bool SetClipboardPlain(std::u16string_view plainText) { return false; }
  virtual std::optional<std::u16string> ClipboardPrivate() { return std::nullopt; }
  virtual std::optional<std::u16string> ClipboardPlain() { return std::nullopt; }
  // The text file to paste; nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> ChooseTextFile() { return std::nullopt; }
  // A command for the compose window (reserve, cancel ...).
  virtual void PostCommand(int commandId) {}
  // mode 0: the link's default action; 1: new mail to an address; 2: the
  // address book.
  virtual void OpenLink(std::u16string_view link, int mode) {}
  // The text changed (an undo action closed, an undo or redo ran).
  virtual void TextChanged() {}
};

}  // namespace taruvo
