/*
 * Takes a folder from an edit field and passes it through CheckUpdateFolder before
 * SetupFlow::RunInstall gets it. After a refusal, or any result other than Installed, the dialog
 * stays open with the text unchanged. On Installed the accepted result travels back through
 * CUpdateChoiceDialog to the main dialog, and each of them closes in turn.
 */
#include "setup/ui/CManualFolderDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/FolderPicker.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "setup/NewFolderChoice.h"
#include "setup/SetupFlow.h"
#include "setup/ui/QtSetupWindows.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

CManualFolderDialog::CManualFolderDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows)
    : QDialog(owner), m_context(context), m_windows(windows) {
  setObjectName(IdName(setup_ids::kManualFolderDialog));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddSetupLabel(this, u"$EXE$ ファイルのあるフォルダを指定してください。"));
  auto* row = new QHBoxLayout;
  m_folder = AddSetupField(this, setup_ids::kUpdateFolder);
  row->addWidget(m_folder);
  QAbstractButton* browse = AddSetupButton(this, u"参照(&R)", setup_ids::kBrowseUpdate);
  row->addWidget(browse);
  layout->addLayout(row);
  (void)AddOkCancelRow(*this, *layout);
  // The picker is told its field by id, the one m_folder was created with; the two must stay the
  // same.
  connect(browse, &QAbstractButton::clicked, this, [this] { (void)BrowseFolderIntoEdit(*this, setup_ids::kUpdateFolder); });
  PrepareSetupDialog(*this, m_context.title, u"(バージョンアップ)");
}

void CManualFolderDialog::accept() {
  const std::u16string folder = FromQString(m_folder->text());
  if (const std::optional<std::u16string> refusal = CheckUpdateFolder(folder)) {
    m_context.prompt.Message(*refusal, UserPrompt::Kind::Warning);
    return;
  }
  m_windows.SetOwner(this);
  // The empty second member means that no new data folder is asked for.
  if (m_context.flow.RunInstall({PathFromWide(folder), {}}) == InstallResult::Installed) QDialog::accept();
}

}  // namespace taruvo
