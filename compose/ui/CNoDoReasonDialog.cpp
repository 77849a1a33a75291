// The dialog of the reasons a reservation is not carried out.
#include "compose/ui/CNoDoReasonDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Turns the facts into text once, at construction, and shows it in a read-only box above a close
// row, so later changes to the facts do not reach an open dialog. The layout makes the text box a
// child, which the dialog deletes.
CNoDoReasonDialog::CNoDoReasonDialog(const NoDoReasonFacts& facts, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("予約実行しない理由"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QPlainTextEdit(ToQString(NoDoReasonText(facts)));
  text->setObjectName(QString::number(kTextId));
  text->setReadOnly(true);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(text);
  layout->addWidget(MakeCloseRow(this));
}

}  // namespace taruvo
