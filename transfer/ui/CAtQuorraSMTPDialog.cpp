// The advice dialog of the service's hosts.
#include "transfer/ui/CAtQuorraSMTPDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "transfer/accounts/QuorraAdvice.h"

namespace taruvo {

// Asks whether to take the recommended settings and shows the address of the page that explains
// them. The two answer buttons end the dialog through done() with kYes or kNo, while the third
// opens the page and leaves the question standing. AskToTakeAdvice() runs the dialog modally and
// turns its result into a bool.
CAtQuorraSMTPDialog::CAtQuorraSMTPDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("タルボ"));
  // Only the two answers end it.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("おすすめ設定にしますか？")));
  auto* note = new QLabel(QStringLiteral(
      "@quorraのメール送信・受信サーバーをご利用の場合は以下のページでご案内している設定にすることをおすすめします。"));
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* page = new QLineEdit(ToQString(kQuorraHelpPage));
  // Read-only still lets the user select and copy the address.
  page->setReadOnly(true);
  page->setObjectName(QString::fromLatin1(kPageName));
  layout->addWidget(page);
  auto* row = new QHBoxLayout;
  auto* yes = new QPushButton(QStringLiteral("する"));
  yes->setObjectName(QString::fromLatin1(kYesName));
  yes->setDefault(true);
  auto* no = new QPushButton(QStringLiteral("しない"));
  no->setObjectName(QString::fromLatin1(kNoName));
  auto* open = new QPushButton(QStringLiteral("ページを開く"));
  open->setObjectName(QString::fromLatin1(kOpenPageName));
  // Push buttons in a QDialog are auto-default, and one with the focus would take the Enter key;
  // without that, Enter stays with the default button.
  open->setAutoDefault(false);
  row->addWidget(yes);
  row->addWidget(no);
  row->addStretch();
  row->addWidget(open);
  layout->addLayout(row);
  connect(yes, &QPushButton::clicked, this, [this] { done(kYes); });
  connect(no, &QPushButton::clicked, this, [this] { done(kNo); });
  connect(open, &QPushButton::clicked, this,
          [] { (void)OpenLinkWithShell(kQuorraHelpPage, CurrentShellOpenSettings()); });
}

bool QuorraAdviceDialogAsker::AskToTakeAdvice() {
  CAtQuorraSMTPDialog dialog(m_parent);
  // Any result other than kYes counts as declining.
  return dialog.exec() == CAtQuorraSMTPDialog::kYes;
}

}  // namespace taruvo
