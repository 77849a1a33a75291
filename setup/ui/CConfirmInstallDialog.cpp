/*
 * Puts the folders of an InstallTarget into read-only fields and leaves the answer in the dialog's
 * result code. QtSetupWindows::ConfirmInstall runs it and turns that code into a bool.
 */
#include "setup/ui/CConfirmInstallDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

CConfirmInstallDialog::CConfirmInstallDialog(QWidget* owner, std::u16string_view title, const InstallTarget& target)
    : QDialog(owner) {
  setObjectName(IdName(setup_ids::kConfirmDialog));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddSetupLabel(this, u"以下のフォルダにインストールしてよろしいですか？"));
  QLineEdit* program = AddSetupField(this, setup_ids::kTargetFolder, true);
  program->setText(ToQString(WideFromPath(target.programFolder)));
  layout->addWidget(program);
  // Both update dialogs build their target with an empty second member, so an update shows the
  // program folder alone.
  if (!target.newDataFolder.empty()) {
    // The data folder the shortcut will start the program on.
    layout->addWidget(AddSetupLabel(this, u"$APP$のデータは以下のフォルダに保管します。"));
    QLineEdit* data = AddSetupField(this, setup_ids::kTargetDataFolder, true);
    data->setText(ToQString(WideFromPath(target.newDataFolder)));
    layout->addWidget(data);
  }
  (void)AddOkCancelRow(*this, *layout, u"ｲﾝｽﾄｰﾙする");
  // Comes last because it rewrites the texts of the labels and buttons that exist by now and sizes
  // the dialog to them. Line edits are left as they are, so the paths show unaltered.
  PrepareSetupDialog(*this, title, u"");
}

}  // namespace taruvo
