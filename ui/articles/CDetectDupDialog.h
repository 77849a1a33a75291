// Dialog 2004 "重複検出", modeless: the duplicate detection of one mailbox,
// with the search's phase and progress, then its result and the choice
// between deleting the duplicates and closing. While it exists the window
// it belongs to is kept from input.
#pragma once

#include <QDialog>
#include <string>

#include "foundation/ui/OwnerInputHold.h"
#include "ui/articles/ArticleCommandHost.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace taruvo {

class CDetectDupDialog : public QDialog, public DuplicateDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 2004;
  // Controls (their resource ids are this program's own); "キャンセル" is 2.
  static constexpr int kStatusId = 20041;
  static constexpr int kProgressId = 20042;
  static constexpr int kDeleteId = 20043;
  static constexpr int kMailboxId = 20044;

  // Shows itself at once.
  CDetectDupDialog(const std::u16string& mailboxName, QWidget* parent);

  // DuplicateProgress: "重複アーティクル検出中(フェーズ%d/%d)" and the range;
  // the position, with pending events run; true once cancelled.
  void StartPhase(int phase, size_t range) override;
  bool Step(size_t position) override;
  // DuplicateDialog.
  void ShowResult(size_t count) override;
  bool WaitForChoice() override;

  bool IsCancelled() const { return m_cancelled; }
  bool IsDeleteRequested() const { return m_deleteRequested; }

  // "キャンセル" (later "閉じる"), Escape and closing the window: the
  // delete button goes off and the cancel flag is set.
  void reject() override;

 signals:
  void helpRequested();
  void choiceMade();

 private:
  OwnerInputHold m_hold;
  QLabel* m_status;
  QProgressBar* m_progress;
  QPushButton* m_delete;
  QPushButton* m_cancel;
  bool m_cancelled = false;
  bool m_deleteRequested = false;
};

}  // namespace taruvo
