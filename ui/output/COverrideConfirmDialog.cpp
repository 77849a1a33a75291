// The append-or-overwrite question (see COverrideConfirmDialog.h).
#include "ui/output/COverrideConfirmDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace taruvo {

// Asks one question and gives the answer as a number. Each button ends the dialog with its own id
// as the result code, which exec() hands to Ask.
COverrideConfirmDialog::COverrideConfirmDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("258"));
  setWindowTitle(QStringLiteral("ファイルへの出力"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("指定されたファイルはすでにあります。")));
  auto* row = new QHBoxLayout;
  struct Button {
    const char* text;
    int id;
  };
  const Button buttons[] = {{"追加する", kAppend}, {"上書きする(&O)", kOverwrite}, {"キャンセル", kCancel}};
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text));
    button->setObjectName(QString::number(b.id));
    // Cancel is the default: Return keeps the file as it is.
    button->setDefault(b.id == kCancel);
    // Buttons in a QDialog are auto-default at first, and a focused one would then take Return;
    // only Cancel keeps this.
    button->setAutoDefault(b.id == kCancel);
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { done(id); });
    row->addWidget(button);
  }
  layout->addLayout(row);
}

int COverrideConfirmDialog::Ask() {
  const int answer = exec();
  // Escape or closing the window makes exec() return 0, which is none of the ids; it counts as
  // kCancel.
  return answer == kAppend || answer == kOverwrite ? answer : kCancel;
}

}  // namespace taruvo
