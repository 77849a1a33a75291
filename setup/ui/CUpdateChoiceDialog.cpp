/*
 * Runs one of two further dialogs, picked by radio button, and takes over its result. Both return
 * accepted only after RunInstall reported Installed, so after a cancel this dialog stays open and
 * the other way can still be tried.
 */
#include "setup/ui/CUpdateChoiceDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "setup/ui/CFolderSearchDialog.h"
#include "setup/ui/CManualFolderDialog.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

CUpdateChoiceDialog::CUpdateChoiceDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows)
    : QDialog(owner), m_context(context), m_windows(windows) {
  setObjectName(IdName(setup_ids::kUpdateChoiceDialog));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddSetupLabel(this, u"$APP$がインストールされているフォルダの指定"));
  m_automatic = new QRadioButton(QStringLiteral("自動検索(&A)"), this);
  m_automatic->setObjectName(IdName(setup_ids::kAutoSearch));
  m_automatic->setChecked(true);
  layout->addWidget(m_automatic);
  layout->addWidget(AddSetupLabel(this, u"ローカル ハードディスク ドライブから$APP$がインストールされているフォルダを"
                                        u"自動検索して、候補として表示します。"));
  auto* manual = new QRadioButton(QStringLiteral("フォルダを指定(&M)"), this);
  manual->setObjectName(IdName(setup_ids::kManualFolder));
  layout->addWidget(manual);
  layout->addWidget(AddSetupLabel(this, u"フォルダ名を自分で指定します。\nリモート ドライブやリムーバブル ディスクの場合は"
                                        u"こちらを選んでください。"));
  (void)AddOkCancelRow(*this, *layout);
  PrepareSetupDialog(*this, m_context.title, u"(バージョンアップ)");
}

// The OK button is connected to QDialog::accept, which is virtual, so a click arrives in this
// override; the base version is called only to close.
void CUpdateChoiceDialog::accept() {
  int result = QDialog::Rejected;
  if (m_automatic->isChecked()) {
    // Constructing the dialog already starts its search timer. The end of the block destroys it,
    // which clears the search, before the result is judged.
    CFolderSearchDialog search(this, m_context, m_windows);
    result = search.exec();
  } else {
    CManualFolderDialog manual(this, m_context, m_windows);
    result = manual.exec();
  }
  if (result == QDialog::Accepted) QDialog::accept();
}

}  // namespace taruvo
