// The folder page of a wizard.
#include "ui/bars/CXWizardFolderPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "ui/bars/WrappedLabel.h"

namespace taruvo {

// Builds the page from the ids and texts it is given and hands the folder on as trimmed text.
// Browsing and typing both end up in the one edit line, so FolderText reads that line alone and
// need not know how the folder was chosen.
CXWizardFolderPage::CXWizardFolderPage(Ids ids, const Texts& texts,
                                       std::function<std::optional<std::filesystem::path>()> browse)
    : CXWizardPage(ids.page) {
  setObjectName(IdName(ids.page));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(texts.title));
  for (const QString& note : texts.notes) layout->addWidget(WrappedLabel(note));
  m_folder = new QLineEdit;
  m_folder->setObjectName(IdName(ids.folder));
  if (!texts.label.isEmpty()) {
    QLabel* label = WrappedLabel(texts.label);
    label->setBuddy(m_folder);
    layout->addWidget(label);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(m_folder, 1);
  auto* button = new QPushButton(texts.browseText);
  button->setObjectName(IdName(ids.browse));
  row->addWidget(button);
  layout->addLayout(row);
  layout->addStretch(1);
  // The callback is moved into the connection and lives as long as it does. When browse returns
  // nothing, the line keeps what it held.
  connect(button, &QPushButton::clicked, this, [this, browse = std::move(browse)] {
    if (const auto folder = browse()) m_folder->setText(ToQString(WideFromPath(*folder)));
  });
}

std::optional<std::u16string> CXWizardFolderPage::FolderText() const {
  // Trimming comes before the empty test, so a line of blanks counts as empty and brings the
  // warning.
  std::u16string text = FromQString(m_folder->text().trimmed());
  if (text.empty()) {
    CurrentPrompt().Message(u"フォルダを指定してください。", UserPrompt::Kind::Warning);
    return std::nullopt;
  }
  return text;
}

}  // namespace taruvo
