// The installer's flow shown in Qt: the confirmation, the "installing" note,
// the shortcut dialog and the release notes handed to the desktop.
#pragma once

#include <QPointer>
#include <string>

#include "setup/SetupFlow.h"

class QDialog;
class QWidget;

namespace taruvo {

class QtSetupWindows final : public SetupWindows {
 public:
  explicit QtSetupWindows(std::u16string title) : m_title(std::move(title)) {}
  ~QtSetupWindows() override;

  // The window the next dialogs belong to (the dialog that started the
  // installation).
  void SetOwner(QWidget* owner) { m_owner = owner; }

  bool ConfirmInstall(const InstallTarget& target) override;
  void ShowProgress() override;
  void HideProgress() override;
  void ChooseShortcut(const std::function<bool(ShortcutPlace)>& makeShortcut) override;
  void OpenReleaseNotes(const std::filesystem::path& file) override;

 private:
  std::u16string m_title;
  QPointer<QWidget> m_owner;
  QDialog* m_progress = nullptr;
};

}  // namespace taruvo
