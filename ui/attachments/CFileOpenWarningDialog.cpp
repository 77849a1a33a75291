// The warning before opening attached files (see CFileOpenWarningDialog.h).
#include "ui/attachments/CFileOpenWarningDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"

namespace taruvo {

// Shows a warning with an icon, a text, a tick box and two buttons, one in the accept role and one
// in the reject role. The dialog keeps and saves nothing beyond the state of its box, so the
// caller has to read DontShowAgain while the dialog still exists.
CFileOpenWarningDialog::CFileOpenWarningDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("警告"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new QLabel(QStringLiteral(
      "ファイルを「開く」とコンピュータウィルスに感染する可能性があります。"
      "不審なファイルを不用意に開かないようにご注意ください。"));
  // Without wrapping, the label would ask for the width of both sentences on one line and stretch
  // the dialog.
  text->setWordWrap(true);
  row->addWidget(text, 1);
  layout->addLayout(row);
  m_dontShow = new QCheckBox(QStringLiteral("今後このメッセージを表示しない"));
  m_dontShow->setObjectName(QString::number(kDontShowId));
  layout->addWidget(m_dontShow);
  layout->addWidget(
      MakeButtonRow(this, {{QStringLiteral("開く"), QStringLiteral("1"), QDialogButtonBox::AcceptRole},
                           {QStringLiteral("キャンセル"), QStringLiteral("2"), QDialogButtonBox::RejectRole}}));
}

bool CFileOpenWarningDialog::DontShowAgain() const { return m_dontShow->isChecked(); }

}  // namespace taruvo
