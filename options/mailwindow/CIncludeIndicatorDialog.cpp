// The quote-indicator dialog.
#include "options/mailwindow/CIncludeIndicatorDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "options/mailwindow/MailWindowPages.h"

namespace taruvo {

CIncludeIndicatorDialog::CIncludeIndicatorDialog(std::vector<std::u16string>& indicators, QWidget* parent)
    : QDialog(parent), m_indicators(indicators), m_edit(new QPlainTextEdit) {
  setObjectName(QStringLiteral("395"));
  setWindowTitle(QStringLiteral("引用行の開始文字"));
  auto* layout = new QVBoxLayout(this);
  m_edit->setObjectName(QStringLiteral("Indicators"));
  // The edit keeps its selection while it is away from the focus.
  m_edit->setPlainText(ToQString(JoinIndicators(indicators)));
  layout->addWidget(m_edit);
  layout->addWidget(new QLabel(QStringLiteral("引用行の始めの文字(文字列)を左で指定してください（１行にひとつずつ）")));
  layout->addWidget(new DialogButtonRow(this));
}

void CIncludeIndicatorDialog::accept() {
  // Qt's edit ends its lines with LF, a pasted text may hold CR LF or CR:
  // every one of them ends a line.
  m_indicators = SplitIndicators(FromQString(m_edit->toPlainText()));
  QDialog::accept();
}

}  // namespace taruvo
