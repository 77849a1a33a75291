// The list box of the account's small dialogs.
#include "transfer/ui/AccountListBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"
#include "transfer/accounts/AccountTextLists.h"

namespace taruvo {

// Builds a caption and a plain text box and appends both to the caller's layout. The buddy link
// lets the caption's shortcut reach the box. Wrapping is off, so a long entry still shows as one
// line.
QPlainTextEdit* AddAccountListBox(QVBoxLayout* layout, const QString& label, const char* name,
                                  const std::vector<std::u16string>& list) {
  auto* box = new QPlainTextEdit;
  auto* caption = new QLabel(label);
  caption->setBuddy(box);
  layout->addWidget(caption);
  box->setObjectName(QString::fromLatin1(name));
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setPlainText(ToQString(ListBoxText(list)));
  layout->addWidget(box);
  box->setFocus();
  return box;
}

}  // namespace taruvo
