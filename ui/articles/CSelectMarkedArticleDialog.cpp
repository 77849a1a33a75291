// The select-marked dialog.
#include "ui/articles/CSelectMarkedArticleDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"

namespace taruvo {

// Offers one mark, one condition and an inversion, and carries the three between the controls and
// a SelectMarkedChoice. Each radio button is registered in its group under its loop index, which
// lets SetChoice find a button by number and Choice read the number back. No radio button is
// checked until SetChoice or the user does it.
CSelectMarkedArticleDialog::CSelectMarkedArticleDialog(QWidget* parent)
    : QDialog(parent),
      m_notMarked(new QCheckBox(QStringLiteral("マークのついていないものを選択する(&X)"))),
      m_marks(new QButtonGroup(this)),
      m_conditions(new QButtonGroup(this)) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QStringLiteral("マークされたアーティクルの選択"));
  m_notMarked->setObjectName(QString::number(kNotMarkedId));
  static const char* const kMarkNames[] = {"未読", "新規", "検索", "チェック", "スペード",
                                           "ハート", "クラブ", "ダイヤ", "保存予定", "中身あり"};
  auto* marks = new QGroupBox(QStringLiteral("マーク(&C)"));
  auto* markLayout = new QGridLayout(marks);
  for (int i = 0; i < 10; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(kMarkNames[i]));
    button->setObjectName(QString::number(kMarkIds[i]));
    // The index ties caption, control id and choice.mark together, so the arrays must keep the
    // same order. Index 4 is "スペード" with id 1561, placed in row 2, column 0.
    m_marks->addButton(button, i);
    markLayout->addWidget(button, i / 2, i % 2);
  }
  static const char* const kConditionNames[] = {"すべてのアーティクルから選択する", "OR - 現在の選択に加える",
                                                "AND - 現在の選択の中から絞り込む"};
  auto* conditions = new QGroupBox(QStringLiteral("条件(&L)"));
  auto* conditionLayout = new QVBoxLayout(conditions);
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(kConditionNames[i]));
    button->setObjectName(QString::number(kConditionIds[i]));
    // The id is given explicitly because Qt's automatic ids are negative, and Choice would read
    // those as 0.
    m_conditions->addButton(button, i);
    conditionLayout->addWidget(button);
  }
  auto* buttons = new DialogButtonRow(this, kHelpId, &CSelectMarkedArticleDialog::helpRequested);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_notMarked);
  layout->addWidget(marks);
  layout->addWidget(conditions);
  layout->addWidget(buttons);
}

void CSelectMarkedArticleDialog::SetChoice(const SelectMarkedChoice& choice) {
  m_notMarked->setChecked(choice.notMarked);
  // A number without a button yields null, and the group then keeps its present state.
  if (QAbstractButton* mark = m_marks->button(choice.mark)) mark->setChecked(true);
  if (QAbstractButton* condition = m_conditions->button(choice.condition)) condition->setChecked(true);
}

SelectMarkedChoice CSelectMarkedArticleDialog::Choice() const {
  SelectMarkedChoice choice;
  choice.notMarked = m_notMarked->isChecked();
  // checkedId is -1 while nothing is checked; that becomes 0, the first mark, and likewise the
  // first condition below.
  choice.mark = m_marks->checkedId() < 0 ? 0 : m_marks->checkedId();
  choice.condition = m_conditions->checkedId() < 0 ? 0 : m_conditions->checkedId();
  return choice;
}

}  // namespace taruvo
