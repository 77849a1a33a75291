// The tree-view dialog.
#include "options/controlcenter/CEnableTreeDialog.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"

namespace taruvo {

// Offers two radio buttons, for allowing or forbidding the tree view, and turns the choice into a
// number. The constructor sets the buttons from the given state and accept reads them back into
// m_state, so after a cancel State still returns the value passed in.
CEnableTreeDialog::CEnableTreeDialog(int32_t state, QWidget* parent) : QDialog(parent), m_state(state) {
  setObjectName(QStringLiteral("173"));
  setWindowTitle(QStringLiteral("ツリー表示"));
  auto* layout = new QVBoxLayout(this);
  m_enable = new QRadioButton(QStringLiteral("許可(&E)　[表示]-[ツリー] でツリー表示に切り替えできるようにします。"));
  m_enable->setObjectName(QStringLiteral("enableTree"));
  m_disable = new QRadioButton(QStringLiteral("禁止(&D)　[表示]-[ツリー] は無効になりますが処理が軽くなります。"));
  m_disable->setObjectName(QStringLiteral("disableTree"));
  // Neither is on for a state other than 1 and 2.
  m_enable->setAutoExclusive(false);
  m_disable->setAutoExclusive(false);
  m_enable->setChecked(state == 1);
  m_disable->setChecked(state == 2);
  m_enable->setAutoExclusive(true);
  m_disable->setAutoExclusive(true);
  layout->addWidget(m_enable);
  layout->addWidget(m_disable);
  layout->addWidget(new QLabel(QStringLiteral("この設定は次回メールウィンドウを開いたときに有効になります。")));
  layout->addWidget(new DialogButtonRow(this));
}

void CEnableTreeDialog::accept() {
  // A dialog opened with state 5 and accepted untouched has neither button on and gives 0. The
  // value is set before QDialog::accept, whose signals may lead a receiver to call State.
  m_state = m_enable->isChecked() ? 1 : m_disable->isChecked() ? 2 : 0;
  QDialog::accept();
}

}  // namespace taruvo
