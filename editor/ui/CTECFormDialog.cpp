// The formatting page.
#include "editor/ui/CTECFormDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include "editor/EditorSettingsPages.h"
#include "foundation/ui/CFontPool.h"

namespace taruvo {

// Builds the page under numeric control ids and moves values between the controls and the public
// fields. DoDataExchange(false) shows the fields, while DoDataExchange(true) takes back only the
// two character sets and the link flag. The two numbers wait for OnKillActive, which parses and
// checks them before storing. The font comes from the pool in the constructor and is held until
// the destructor, so the pool must outlive the page.
CTECFormDialog::CTECFormDialog(CFontPool* fonts, QWidget* parent) : EditorSettingsPage(parent), m_fonts(fonts) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("整形"));
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("禁則・行頭不可の文字(&H)"), MakePageControl<QLineEdit>(this, 1248));
  layout->addRow(QStringLiteral("禁則・行末不可の文字(&I)"), MakePageControl<QLineEdit>(this, 1249));
  layout->addRow(QStringLiteral("1行のカラム数(&W)"), MakePageControl<QLineEdit>(this, 1568));
  layout->addRow(QStringLiteral("ぶら下げ用マージンカラム数(&M)"), MakePageControl<QLineEdit>(this, 1245));
  auto* links = MakePageControl<QCheckBox>(this, 1260);
  links->setText(QStringLiteral("クリッカブル文字列の途中で改行しない(&C)"));
  layout->addRow(links);
  if (m_fonts != nullptr) {
    m_font = m_fonts->GetFont(CFontSpecifier(u"ＭＳ ゴシック", 100, false, false));
    if (m_font != nullptr) {
      Edit(1248)->setFont(*m_font);
      Edit(1249)->setFont(*m_font);
    }
  }
}

CTECFormDialog::~CTECFormDialog() {
  // The edits still exist here, since the QWidget base deletes them later, but setFont gave them
  // their own QFont copy.
  if (m_fonts != nullptr) m_fonts->ReleaseFont(m_font);
}

void CTECFormDialog::DoDataExchange(bool save) {
  if (!save) {
    Edit(1248)->setText(QString::fromStdU16String(badForBegin));
    Edit(1249)->setText(QString::fromStdU16String(badForEnd));
    Edit(1568)->setText(QString::number(columns));
    Edit(1245)->setText(QString::number(margin));
    Check(1260)->setChecked(noWrapLinks != 0);
    return;
  }
  badForBegin = Edit(1248)->text().toStdU16String();
  badForEnd = Edit(1249)->text().toStdU16String();
  noWrapLinks = Check(1260)->isChecked() ? 1 : 0;
}

bool CTECFormDialog::OnKillActive() {
  DoDataExchange(true);
  // An optional stays empty when ReadNumber fails, which keeps unreadable input apart from a real
  // 0.
  std::optional<int32_t> newColumns, newMargin;
  if (int32_t number = 0; ReadNumber(Edit(1568), number)) newColumns = number;
  if (int32_t number = 0; ReadNumber(Edit(1245), number)) newMargin = number;
  if (const std::optional<SettingsPageProblem> problem = CheckFormPage(newColumns, newMargin)) {
    Refuse(problem->message, problem->control);
    return false;
  }
  // The dereferences need CheckFormPage to have refused an empty value. A refusal leaves both
  // numbers as they were, though the character sets and link flag are already taken.
  columns = *newColumns;
  margin = *newMargin;
  return true;
}

}  // namespace taruvo
