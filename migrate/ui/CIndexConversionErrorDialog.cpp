// The index conversion error dialogs.
#include "migrate/ui/CIndexConversionErrorDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Tells the user that an old index could not be converted and shows the paths concerned. This
// constructor only supplies an id, one text and a button caption to the protected one, which
// builds the whole window. A derived dialog does the same with its own values, so the layout is
// shared.
CIndexConversionErrorDialog::CIndexConversionErrorDialog(const IndexConversionPaths& paths, QWidget* parent)
    : CIndexConversionErrorDialog(
          kDialogId,
          {QStringLiteral("旧版のインデックスを新しい形式に変換しようとしましたが、テキストファイルが開けないため、変換に失敗しました。")},
          QStringLiteral("OK"), paths, parent) {}

CIndexConversionErrorDialog::CIndexConversionErrorDialog(int dialogId, std::initializer_list<QString> texts,
                                                         const QString& closeText, const IndexConversionPaths& paths,
                                                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(IdName(dialogId));
  setWindowTitle(QStringLiteral("エラー"));
  auto* layout = new QVBoxLayout(this);
  // Each text becomes a wrapped paragraph of its own; dialog 530 passes two and gets two labels
  // above the fields.
  for (const QString& text : texts) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  auto* form = new QFormLayout;
  // The fields are read-only rather than labels, so a long path can be scrolled, selected and
  // copied.
  const auto field = [form](int id, const QString& label, const std::u16string& value) {
    auto* edit = new QLineEdit(ToQString(value));
    edit->setObjectName(IdName(id));
    edit->setReadOnly(true);
    edit->setMinimumWidth(360);
    form->addRow(label, edit);
  };
  field(kIndexFileId, QStringLiteral("インデックスファイル"), paths.indexPath);
  field(kLocationId, QStringLiteral("場所"), paths.folder);
  field(kTextFileId, QStringLiteral("テキストファイル"), paths.textPath);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox;
  QPushButton* close = buttons->addButton(closeText, QDialogButtonBox::AcceptRole);
  close->setObjectName(IdName(1));
  // Enter presses this button, which ends the dialog through accept().
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace taruvo
