// The colour reset question.
#include "options/fonts/CResetColorDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"

namespace taruvo {

// Asks for one of two choices and passes the answer through value, which exec turns into the
// checked button and accept reads back, so cancelling leaves it unchanged.
CResetColorDialog::CResetColorDialog(QWidget* parent) : QDialog(parent), m_choice(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("394"));
  setWindowTitle(QStringLiteral("既定値の色の設定"));
  auto* layout = new QVBoxLayout(this);
  const QString texts[] = {QStringLiteral("選択された項目のみ"), QStringLiteral("すべての項目")};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(texts[i], this);
    radio->setObjectName(QStringLiteral("Reset%1").arg(i));
    // The index serves as the button's id and must equal the Choice value, so texts follows the
    // enum's order.
    m_choice->addButton(radio, i);
    layout->addWidget(radio);
  }
  layout->addWidget(new DialogButtonRow(this));
}

int CResetColorDialog::exec() {
  // An id of -1 finds no button, and nothing is checked.
  if (QAbstractButton* radio = m_choice->button(value)) radio->setChecked(true);
  return QDialog::exec();
}

void CResetColorDialog::accept() {
  value = m_choice->checkedId();
  QDialog::accept();
}

}  // namespace taruvo
