// The details dialog of a reservation.
#include "compose/ui/CToDoPropDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/CNoSelEdit.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {
namespace {

CNoSelEdit* ReadOnlyLine(const std::u16string& text, const char* name) {
  auto* edit = new CNoSelEdit;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setText(ToQString(text));
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

// The details are read only while the widgets are filled and no reference to them is kept, so the
// window needs neither the reservation nor the to-do lock while it is open.
CToDoPropDialog::CToDoPropDialog(const ToDoDetails& details, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("予約項目詳細情報"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("テキストのパス名"), ReadOnlyLine(details.draftPath, kPathName));
  // The reference lines are several header lines.
  auto* references = new QPlainTextEdit(ToQString(details.referenceLines));
  references->setObjectName(QString::fromLatin1(kReferencesName));
  references->setReadOnly(true);
  form->addRow(QStringLiteral("メールヘッダ追加情報"), references);
  form->addRow(QStringLiteral("送信した日時"), ReadOnlyLine(details.sentTime, kSentName));
  layout->addLayout(form);
  layout->addWidget(MakeCloseRow(this));
}

}  // namespace taruvo
