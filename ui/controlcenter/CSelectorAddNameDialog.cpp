// The name pages of the new folder and new mailbox wizards.
#include "ui/controlcenter/CSelectorAddNameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Gives both wizards the same page: a prompt, one edit and an optional note, with the derived
// classes supplying just the texts, the id and the window title. The sheet calls OnSetActive when
// the page appears and Validate before it moves on; the name itself stays in the edit and is read
// from there by Name.
SelectorNamePage::SelectorNamePage(int pageId, const QString& prompt, const QString& note, SelectorNameCheck check,
                                   QWidget* parent)
    : CXWizardPage(pageId, parent), m_edit(new QLineEdit(this)), m_check(std::move(check)) {
  setObjectName(IdName(pageId));
  m_edit->setObjectName(IdName(kNameEdit));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(prompt, this));
  auto* label = new QLabel(QStringLiteral("名称(&N)"), this);
  label->setBuddy(m_edit);
  layout->addWidget(label);
  layout->addWidget(m_edit);
  // The label is made only for a page that has a note, so the others carry no blank line.
  if (!note.isEmpty()) {
    auto* noteLabel = new QLabel(note, this);
    noteLabel->setWordWrap(true);
    layout->addWidget(noteLabel);
  }
  layout->addStretch(1);
}

std::u16string SelectorNamePage::Name() const { return FromQString(m_edit->text()); }

bool SelectorNamePage::Validate() {
  // The name is checked exactly as typed, blanks included. Without a check the page lets any name
  // through.
  const std::optional<std::u16string> problem = m_check ? m_check(Name()) : std::nullopt;
  if (!problem) return true;
  TellUser(*problem, UserPrompt::Kind::Warning);
  // The message may have taken the focus, so it is put back where the name can be corrected.
  m_edit->setFocus(Qt::OtherFocusReason);
  return false;
}

void SelectorNamePage::OnSetActive() { m_edit->setFocus(Qt::OtherFocusReason); }

CSelectorAddFolderDialog::CSelectorAddFolderDialog(SelectorNameCheck check, QWidget* parent)
    : SelectorNamePage(kPageId, QStringLiteral("新しいフォルダの名前を指定してください。"),
                       QStringLiteral("フォルダの下にメールボックスを入れて一覧を整理することができます。\n"
                                      "フォルダの下にメールボックスを入れるには、フォルダを作ってから、"
                                      "入れたいメールボックスを一覧から右クリックして[移動]してください。"),
                       std::move(check), parent) {
  // A sheet set to TitleByPages takes its caption from this title when the page is shown.
  setWindowTitle(QStringLiteral("新しいフォルダ"));
}

CSelectorAddNameDialog::CSelectorAddNameDialog(SelectorNameCheck check, QWidget* parent)
    : SelectorNamePage(kPageId, QStringLiteral("新しいメールボックスにつける名前を入力してください。"), QString(),
                       std::move(check), parent) {
  setWindowTitle(QStringLiteral("新しいメールボックス"));
}

}  // namespace taruvo
