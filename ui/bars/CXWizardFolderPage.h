// A wizard page that asks for a folder: a title, notes, an edit line with a
// browse button beside it. The two import wizards' source pages are made of
// it; each checks the folder in its own Validate.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ui/bars/CXWizardSheet.h"

class QLineEdit;

namespace taruvo {

class CXWizardFolderPage : public CXWizardPage {
 public:
  // Control ids, named on the page and its controls.
  struct Ids {
    int page;
    int folder;
    int browse;
  };
  struct Texts {
    QString title;
    QStringList notes;   // wrapped lines under the title
    QString label;       // the edit line's own label with its access key; may be empty
    QString browseText;  // the browse button's text
  };
  // browse answers the browse button: the chosen folder, or nothing.
  CXWizardFolderPage(Ids ids, const Texts& texts,
                     std::function<std::optional<std::filesystem::path>()> browse);

  QLineEdit* Folder() const { return m_folder; }

 protected:
  // The folder typed or chosen, trimmed; nothing (the user was told
  // "フォルダを指定してください。") when the line is empty.
  std::optional<std::u16string> FolderText() const;

 private:
  QLineEdit* m_folder;
};

}  // namespace taruvo
