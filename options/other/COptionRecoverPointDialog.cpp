// The recovery-point dialog.
#include "options/other/COptionRecoverPointDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Lets the user switch the daily recovery point on or off and choose how many generations to keep.
// The constructor fills the controls from the given values, and accept checks them before it
// stores them in the members that the getters return. Until those checks pass, the members still
// hold what was passed in, so a cancelled dialog changes nothing.
COptionRecoverPointDialog::COptionRecoverPointDialog(int32_t enabled, int32_t generations, QWidget* parent)
    : QDialog(parent), m_enabled(enabled), m_generations(generations) {
  setObjectName(QStringLiteral("346"));
  setWindowTitle(QStringLiteral("修復ポイント"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral(
      "修復ポイントは、データフォルダの下の RecoverPoints に設定ファイルのコピーを1日1回作ります。"
      "メールのログファイルはコピーしません。"));
  note->setWordWrap(true);
  layout->addWidget(note);
  m_box = new QCheckBox(QStringLiteral("修復ポイントを作成する(&R)"));
  m_box->setObjectName(QStringLiteral("RecoverPoint"));
  m_box->setChecked(enabled != 0);
  layout->addWidget(m_box);
  auto* row = new QHBoxLayout;
  m_edit = new QLineEdit(QString::number(generations));
  m_edit->setObjectName(QStringLiteral("RecoverPointGenerations"));
  auto* label = new QLabel(QStringLiteral("保存する世代数(&G)"));
  label->setBuddy(m_edit);
  row->addWidget(label);
  row->addWidget(m_edit);
  layout->addLayout(row);
  layout->addWidget(new DialogButtonRow(this));
  m_edit->setEnabled(m_box->isChecked());
  connect(m_box, &QCheckBox::toggled, m_edit, &QWidget::setEnabled);
}

void COptionRecoverPointDialog::accept() {
  // Only a change from on to off is questioned; points that were already off on opening close
  // without it. Answering no keeps the dialog open.
  if (m_enabled != 0 && !m_box->isChecked() && !CurrentPrompt().YesNo(kRecoverPointOffQuestion, false)) return;
  bool ok = false;
  const int generations = m_edit->text().trimmed().toInt(&ok);
  // Empty or non-numeric text clears ok, so "", "abc", 0 and 11 are refused, while 1 and 10 pass.
  if (!ok || generations < 1 || generations > 10) {
    CurrentPrompt().Message(kGenerationsMessage, UserPrompt::Kind::Warning);
    if (m_edit->isEnabled()) m_edit->setFocus();
    return;
  }
  m_enabled = m_box->isChecked() ? 1 : 0;
  m_generations = generations;
  QDialog::accept();
}

}  // namespace taruvo
