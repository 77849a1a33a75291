// The editing core's window services in Qt: the system clipboard, the beep,
// messages through the current prompt, the text-file dialog, links opened
// as the reading pane opens them, and commands handed to the compose window.
#pragma once

#include <functional>

#include "editor/TediEditorHost.h"

class QWidget;

namespace taruvo {

class QtEditorHost : public TediEditorHost {
 public:
  explicit QtEditorHost(QWidget* owner) : m_owner(owner) {}

  void Beep() override;
  void ShowMessage(std::u16string_view text) override;
  [[nodiscard]] bool SetClipboard(std::u16string_view privateText, std::u16string_view plainText) override;
  [[nodiscard]] bool SetClipboardPlain(std::u16string_view plainText) override;
  std::optional<std::u16string> ClipboardPrivate() override;
  std::optional<std::u16string> ClipboardPlain() override;
  std::optional<std::filesystem::path> ChooseTextFile() override;
  void PostCommand(int commandId) override;
  // A mail address (or mailto:) goes to the program's own actions: mode 1
  // a new mail, 2 the Rid'o Zed list, 0 what clickedEMailAddress says;
  // every other link goes to the shell's gate.
  void OpenLink(std::u16string_view link, int mode) override;
  void TextChanged() override;

  // The compose window takes the posted commands.
  std::function<void(int)> onPostCommand;
  std::function<void()> onTextChanged;
  // The folder the text-file dialog starts in.
  std::filesystem::path initialFolder;
  // The setting AddExt: a name typed in the text-file dialog gets the
  // chosen file type's extension.
  bool addExt = false;
  // ClickedEMailAddress: what a click on a mail address does (0 a new mail,
  // 1 the Rid'o Zed list, anything else nothing).
  int clickedEMailAddress = 0;
  // ShowShellExecuteError: a link the desktop fails to open is told.
  bool showOpenErrors = true;

 private:
  QWidget* m_owner;
};

}  // namespace taruvo
