// The no-more-article dialog.
#include "app/frames/CNoMoreArticleDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Builds a message dialog of one label over an OK row, and shows it on request without waiting for
// the answer.
CNoMoreArticleDialog::CNoMoreArticleDialog(std::u16string_view text, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("タルボ"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(ToQString(text));
  label->setObjectName(QStringLiteral("330"));
  layout->addWidget(label);
  layout->addWidget(MakeOkRow(this));
}

// With the message switched off nothing is created and the result is null.
CNoMoreArticleDialog* ShowNoMoreArticleDialog(bool back, bool noArticleMessage, QWidget* parent) {
  if (!noArticleMessage) return nullptr;
  auto* dialog = new CNoMoreArticleDialog(back ? CNoMoreArticleDialog::kNoPrevious : CNoMoreArticleDialog::kNoNext,
                                          parent);
  // The dialog deletes itself when closed, so the returned pointer must not be used after that.
  // show() returns at once, unlike exec().
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  dialog->show();
  return dialog;
}

}  // namespace taruvo
