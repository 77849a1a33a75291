/*
 * Collects a parent folder, the name of a new folder and a program folder, each filled in with a
 * proposal. OK checks the parent and name together, then the program folder; the first refusal is
 * shown as a warning and ends the attempt. What passes becomes one InstallTarget, and the result
 * of RunInstall decides whether the dialog closes.
 */
#include "setup/ui/CNewFolderDialog.h"

#include <QAbstractButton>
#include <QGridLayout>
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
#include "setup/SetupTexts.h"
#include "setup/ui/QtSetupWindows.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

CNewFolderDialog::CNewFolderDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows)
    : QDialog(owner), m_context(context), m_windows(windows) {
  setObjectName(IdName(setup_ids::kNewFolderDialog));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddSetupLabel(this, u"インストール先のフォルダを以下の欄で指定してください。"));
  // The labels of rows 0 to 2 read as one sentence running through the two fields, so their order
  // matters. Column 0 holds text, column 1 the fields and column 2 the browse buttons.
  auto* grid = new QGridLayout;
  grid->addWidget(AddSetupLabel(this, u"現存するフォルダ"), 0, 0);
  m_parent = AddSetupField(this, setup_ids::kParentFolder);
  grid->addWidget(m_parent, 0, 1);
  QAbstractButton* browseParent = AddSetupButton(this, u"参照(&R)", setup_ids::kBrowseParent);
  grid->addWidget(browseParent, 0, 2);
  grid->addWidget(AddSetupLabel(this, u"の下に、新しいフォルダ"), 1, 0);
  m_name = AddSetupField(this, setup_ids::kNewFolderName);
  grid->addWidget(m_name, 1, 1);
  grid->addWidget(AddSetupLabel(this, u"を作って、そこにインストールします。"), 2, 1);
  grid->addWidget(AddSetupLabel(this, u"プログラムのフォルダ"), 3, 0);
  m_program = AddSetupField(this, setup_ids::kProgramFolder);
  grid->addWidget(m_program, 3, 1);
  QAbstractButton* browseProgram = AddSetupButton(this, u"参照", setup_ids::kBrowseProgram);
  grid->addWidget(browseProgram, 3, 2);
  layout->addLayout(grid);
  layout->addWidget(AddSetupLabel(this, u"$APP$はデータをこのフォルダの下に保管します。相当な容量のファイルがこのフォルダの下に"
                                        u"作成されることになります。充分に空きのあるドライブを指定してください。"));
  (void)AddOkCancelRow(*this, *layout);
  // Each browse button names its target by id, so the parent's button cannot fill the program
  // field, nor the other way round.
  connect(browseParent, &QAbstractButton::clicked, this,
          [this] { (void)BrowseFolderIntoEdit(*this, setup_ids::kParentFolder); });
  connect(browseProgram, &QAbstractButton::clicked, this,
          [this] { (void)BrowseFolderIntoEdit(*this, setup_ids::kProgramFolder); });
  // The parent is settled first because the proposed name depends on it. The name is not proposed
  // again when the user changes the parent afterwards; the check in accept() judges the pair as it
  // stands then.
  const std::filesystem::path parent = ProposedParentFolder();
  m_parent->setText(ToQString(WideFromPath(parent)));
  m_name->setText(ToQString(ProposeNewFolderName(parent)));
  m_program->setText(ToQString(WideFromPath(DefaultProgramFolder())));
  PrepareSetupDialog(*this, m_context.title, u"(新規)");
}

void CNewFolderDialog::accept() {
  const std::u16string parent = FromQString(m_parent->text());
  const std::u16string name = FromQString(m_name->text());
  if (const std::optional<std::u16string> refusal = CheckNewFolderChoice(parent, name)) {
    m_context.prompt.Message(*refusal, UserPrompt::Kind::Warning);
    return;
  }
  const std::u16string program = FromQString(m_program->text());
  // A relative path such as apps/tool would depend on the directory the installer was started in,
  // so only an absolute one goes on.
  if (program.empty() || !PathFromWide(program).is_absolute()) {
    m_context.prompt.Message(kMsgNeedProgramFolder, UserPrompt::Kind::Warning);
    return;
  }
  // The program folder is the first member and the data folder the second: parent /srv and name
  // data give /srv/data.
  const InstallTarget target{PathFromWide(program), PathFromWide(parent) / PathFromWide(name)};
  m_windows.SetOwner(this);
  if (m_context.flow.RunInstall(target) == InstallResult::Installed) QDialog::accept();
}

}  // namespace taruvo
