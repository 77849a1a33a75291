// The shared parts of the article property pages.
#include "store/ui/ArticlePropertyPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Turns a page's check result into the answer its OnKillActive returns. A failed check moves the
// focus before the warning is shown, and a passed one leaves both alone.
bool ArticlePropertyPage::Accept(const PageCheck& check) {
  if (check.ok) return true;
  // The control is looked up by object name, so a page must name its controls with IdName of the
  // ids its check reports. When none matches, the warning still appears, without a focus change.
  if (auto* control = findChild<QWidget*>(IdName(check.focusId))) control->setFocus(Qt::OtherFocusReason);
  ShowFailure(Failure{{}, check.message}, UserPrompt::Kind::Warning);
  return false;
}

DateEditGroup::DateEditGroup(const QString& title, const DateTexts& texts) : m_box(new QGroupBox(title)) {
  static const char16_t* const kLabels[kDatePartCount] = {u"年", u"月", u"日", u"時", u"分", u"秒"};
  auto* grid = new QGridLayout(m_box);
  for (size_t part = 0; part < kDatePartCount; ++part) {
    m_edits[part] = new QLineEdit(ToQString(texts[part]));
    m_edits[part]->setObjectName(IdName(kDatePartIds[part]));
    m_edits[part]->setMaxLength(part == kYear ? 4 : 2);
    // Three parts to a row, each an edit followed by its label: part 4 (分) goes to row 1, with its
    // edit in column 2 and its label in column 3.
    const int row = static_cast<int>(part / 3);
    const int column = static_cast<int>(part % 3) * 2;
    grid->addWidget(m_edits[part], row, column);
    grid->addWidget(MakeLabel(QString::fromUtf16(kLabels[part])), row, column + 1);
  }
}

DateTexts DateEditGroup::Texts() const {
  DateTexts texts;
  for (size_t part = 0; part < kDatePartCount; ++part) texts[part] = FromQString(m_edits[part]->text());
  return texts;
}

void DateEditGroup::SetEnabled(bool enabled) {
  for (QLineEdit* edit : m_edits) edit->setEnabled(enabled);
}

QCheckBox* MakeStateBox(const QString& text, int id, int32_t state) {
  auto* box = new QCheckBox(text);
  box->setObjectName(IdName(id));
  // Only a box that starts mixed can return to mixed. One that starts as all or none stays
  // two-state, so a user's click cannot produce kStateMixed.
  if (state == kStateMixed) {
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
  } else {
    box->setCheckState(state == kStateAll ? Qt::Checked : Qt::Unchecked);
  }
  return box;
}

int32_t StateOf(const QCheckBox* box) {
  switch (box->checkState()) {
    case Qt::Checked: return kStateAll;
    case Qt::PartiallyChecked: return kStateMixed;
    default: return kStateNone;
  }
}

QLabel* MakeLabel(const QString& text, int id) {
  auto* label = new QLabel(text);
  // Plain text keeps Qt from guessing the format and rendering markup-like text as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (id != 0) label->setObjectName(IdName(id));
  return label;
}

}  // namespace taruvo
