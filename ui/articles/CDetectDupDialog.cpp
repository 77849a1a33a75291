// The duplicate detection's dialog.
#include "ui/articles/CDetectDupDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

// A progress bar counts in int.
int DupBarValue(size_t n) { return static_cast<int>(std::min<size_t>(n, 1u << 30)); }

}  // namespace

// Leaves the dialog already visible and the parent held through m_hold when it returns, so the
// search can go straight on to StartPhase and Step. The delete button starts disabled and stays so
// until ShowResult reports at least one duplicate.
CDetectDupDialog::CDetectDupDialog(const std::u16string& mailboxName, QWidget* parent)
    : QDialog(parent),
      m_status(new QLabel(QStringLiteral("準備中..."))),
      m_progress(new QProgressBar),
      m_delete(new QPushButton(QStringLiteral("重複アーティクルを削除(&D)"))),
      m_cancel(new QPushButton(QStringLiteral("キャンセル"))) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("重複検出"));
  auto* layout = new QVBoxLayout(this);
  auto* target = new QHBoxLayout;
  target->addWidget(new QLabel(QStringLiteral("対象メールボックス")));
  auto* mailbox = new QLineEdit(ToQString(mailboxName));
  mailbox->setObjectName(IdName(kMailboxId));
  mailbox->setReadOnly(true);
  target->addWidget(mailbox, 1);
  layout->addLayout(target);
  m_status->setObjectName(IdName(kStatusId));
  m_status->setMinimumWidth(320);
  layout->addWidget(m_status);
  m_progress->setObjectName(IdName(kProgressId));
  m_progress->setTextVisible(false);
  layout->addWidget(m_progress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_delete->setObjectName(IdName(kDeleteId));
  m_delete->setEnabled(false);
  buttons->addWidget(m_delete);
  m_cancel->setObjectName(IdName(DialogButtonRow::kCancelId));
  buttons->addWidget(m_cancel);
  auto* help = new QPushButton(QStringLiteral("ヘルプ"));
  help->setObjectName(IdName(9));
  ConnectHelpButton(this, help, &CDetectDupDialog::helpRequested);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  // A cancel that came first wins: once m_cancelled is set, a click records no request. The flag
  // is set before choiceMade goes out, because that signal ends the loop in WaitForChoice, which
  // then reads the flags.
  connect(m_delete, &QPushButton::clicked, this, [this] {
    if (m_cancelled) return;
    m_deleteRequested = true;
    emit choiceMade();
  });
  connect(m_cancel, &QPushButton::clicked, this, &CDetectDupDialog::reject);
  m_hold.Hold(parent, this);
  show();
}


void CDetectDupDialog::StartPhase(int phase, size_t range) {
  m_status->setText(QStringLiteral("重複アーティクル検出中(フェーズ%1/%2)").arg(phase).arg(2));
  // With a range of 0 both ends of the bar are 0, which QProgressBar shows as a busy indicator.
  m_progress->setRange(0, DupBarValue(range));
  m_progress->setValue(0);
}

bool CDetectDupDialog::Step(size_t position) {
  // QProgressBar ignores a value outside its range, so a position past the end is held at the
  // maximum: in a range of 500, position 620 shows 500.
  m_progress->setValue(std::min(DupBarValue(position), m_progress->maximum()));
  // The search runs on the window's own thread, so repaints and clicks are handled only here. A
  // click on cancel runs reject() inside this call, and the return below already reports it.
  QApplication::processEvents();
  return m_cancelled;
}

void CDetectDupDialog::ShowResult(size_t count) {
  m_status->setText(count == 0 ? QStringLiteral("重複しているアーティクルはありません。")
                               : QStringLiteral("%1個のアーティクルが重複しています。").arg(count));
  m_delete->setEnabled(count != 0);
  m_cancel->setText(QStringLiteral("閉じる"));
  m_progress->hide();
}

// QDialog::reject is not called, so the dialog stays on screen and only the choice is recorded.
// Removing the window is left to whoever owns it.
void CDetectDupDialog::reject() {
  m_delete->setEnabled(false);
  m_cancelled = true;
  emit choiceMade();
}

bool CDetectDupDialog::WaitForChoice() {
  // A choice made earlier, for example a cancel during Step, has already emitted choiceMade with
  // no loop listening. Waiting for it now would never end, so the flags are tested first.
  if (!m_cancelled && !m_deleteRequested) {
    QEventLoop loop;
    connect(this, &CDetectDupDialog::choiceMade, &loop, &QEventLoop::quit);
    // The program ending ends the wait as a close would.
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The dialog may be destroyed while the loop runs. After that no member may be read, so the
    // guarded pointer is tested before the flags.
    const QPointer<CDetectDupDialog> alive(this);
    loop.exec();
    if (!alive) return false;
  }
  // When the program's end broke the wait, neither flag is set and the answer is false, so nothing
  // is deleted without a click.
  return m_deleteRequested && !m_cancelled;
}

}  // namespace taruvo
