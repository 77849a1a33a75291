// The program's side of the commands on the selected articles: the access
// state and the timer hold of the running access control, the volume's free
// space, and the move-target, select-marked and duplicate dialogs.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/articles/ArticleCommandHost.h"

namespace taruvo {

class AccessControl;

class MailWindowCommandHost final : public ArticleCommandHost {
 public:
  explicit MailWindowCommandHost(QWidget* parent) : m_parent(parent) {}

  // The access control the mail windows ask (start-up installs it; null:
  // no access ever runs, as in tests of a window alone).
  static void InstallAccessControl(AccessControl* control);

  bool AccessRunning() override;
  std::shared_ptr<void> HoldTimerAccess() override;
  std::optional<uint64_t> FreeBytes(const std::filesystem::path& folder) override;
  std::optional<size_t> ChooseMoveTarget(const std::vector<std::u16string>& names) override;
  Answer YesNoCancel(std::u16string_view text) override;
  bool ChooseMarked(SelectMarkedChoice& choice) override;
  std::unique_ptr<DuplicateDialog> ShowDuplicateDialog(const std::u16string& roomName) override;

 private:
  QPointer<QWidget> m_parent;
};

}  // namespace taruvo
