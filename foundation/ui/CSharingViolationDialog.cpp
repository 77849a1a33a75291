/*
 * Builds a modal warning with a retry and a force button, and turns the way it closes into a yes
 * or no. PromptSharingViolationDialog first decides whether a dialog may be shown at all, then
 * runs it and passes the result to IsRetry. The force button is connected to accept and the retry
 * button to reject, so the result codes run opposite to the usual OK and Cancel.
 */
#include "foundation/ui/CSharingViolationDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"
#include "platform/services/AccessThread.h"

namespace taruvo {

namespace {

// The label has no parent at first; adding it to the dialog's layout hands it to the dialog, which
// deletes it.
QLabel* AddLabel(QVBoxLayout* layout, const QString& text, const QString& name = {}) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  // Plain text keeps Qt from reading markup into a caller's text that contains characters such as
  // "<".
  label->setTextFormat(Qt::PlainText);
  if (!name.isEmpty()) label->setObjectName(name);
  layout->addWidget(label);
  return label;
}

}  // namespace

CSharingViolationDialog::CSharingViolationDialog(std::u16string_view first, std::u16string_view second,
                                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("共有違反"));
  auto* layout = new QVBoxLayout(this);
  AddLabel(layout, ToQString(first), QString::number(kFirstTextId));
  AddLabel(layout, ToQString(second), QString::number(kSecondTextId));
  AddLabel(layout, QStringLiteral(
                       "ファイルの読み書きができません。他のプログラムがタルボのファイルを操作している可能性があります。"
                       "不特定のファイルをさわるソフトとタルボは同時には動作できません。"
                       "以下のようなソフトが常駐していたら、そのソフトを終了するか、"
                       "またはタルボのファイル・フォルダをさわらないように設定してから「再試行」を選んでください。"));
  AddLabel(layout, QStringLiteral("・ウィルスチェックソフト"));
  AddLabel(layout, QStringLiteral("・マイクロソフト FindFast"));
  AddLabel(layout, QStringLiteral("・その他、不特定のファイルを操作するような常駐ソフト"));

  auto* buttons = new QHBoxLayout;
  auto* retry = new QPushButton(QStringLiteral("再試行"));
  retry->setObjectName(QString::number(kRetryId));
  retry->setDefault(true);
  auto* giveUp = new QPushButton(QStringLiteral("強行"));
  giveUp->setObjectName(QString::number(kGiveUpId));
  // Without auto-default, moving the focus here does not make this the default button, so Enter
  // still presses retry.
  giveUp->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(retry);
  buttons->addWidget(giveUp);
  buttons->addStretch();
  layout->addLayout(buttons);
  AddLabel(layout, QStringLiteral("「強行」を選んだ場合、処理を正しく続行できません。ログや設定のデータが失われる危険があります。"));

  // Retry is the cancel action, so Escape and the close box (reject) retry too.
  connect(retry, &QPushButton::clicked, this, &QDialog::reject);
  connect(giveUp, &QPushButton::clicked, this, &QDialog::accept);
}

bool PromptSharingViolationDialog(std::u16string_view first, std::u16string_view second) {
  if (IsAutoPilotThread()) return false;
  // qApp is tested first because its thread is read next; widgets may only be used on that thread.
  if (qApp == nullptr || QThread::currentThread() != qApp->thread()) return false;
  CSharingViolationDialog dialog(first, second, QApplication::activeWindow());
  return CSharingViolationDialog::IsRetry(dialog.exec());
}

}  // namespace taruvo
