// The folder page.
#include "options/other/CFolderOptionDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/containers/CCommonValue.h"
#include "foundation/ui/FolderPicker.h"
#include "foundation/ui/QtText.h"
#include "options/sheet/PageControls.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Lets the user set one folder for several targets at a time, working on a copy held in the page's
// public members. The selection in the list drives everything: UpdateFolderBox shows the selected
// targets' common folder, and FolderTyped writes what is typed back to all of them. The two would
// feed each other, so m_guard marks text set by the page itself. The owner must set folders and
// addExt before OnInitDialog, which reads both, and can take them back after OnKillActive.
CFolderOptionDialog::CFolderOptionDialog() {
  setObjectName(QStringLiteral("folderOptions"));
  setWindowTitle(QStringLiteral("フォルダ"));
}

void CFolderOptionDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  auto* list = MakeNamed<QListWidget>(QStringLiteral("targets"));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A row's index is the target's position, and the other methods turn it back into the target
  // with TargetAtPosition, so the list must stay in this order.
  for (int position = 0; position < static_cast<int>(CDefaultFolderData::kTargets); ++position) {
    list->addItem(ToQString(CDefaultFolderData::GetTargetName(CDefaultFolderData::TargetAtPosition(position))));
  }
  auto* listLabel = new QLabel(QStringLiteral("対象(&T)"));
  listLabel->setBuddy(list);
  layout->addWidget(listLabel);
  layout->addWidget(list);
  layout->addWidget(
      new QLabel(QStringLiteral("上で選択した項目について(複数選択可)、以下でフォルダの既定値を設定してください。")));
  auto* row = new QHBoxLayout;
  auto* edit = MakeNamed<QLineEdit>(QString::number(kFolderEditId));
  auto* label = MakeNamed<QLabel>(QStringLiteral("folderLabel"), QStringLiteral("フォルダ(&F)"));
  label->setBuddy(edit);
  auto* browse = MakeNamed<QPushButton>(QStringLiteral("browseFolder"), QStringLiteral("参照(&R)..."));
  row->addWidget(label);
  row->addWidget(edit, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  AddCheck(*layout, QStringLiteral("AddExt"), QStringLiteral("ファイルの種類の選択に応じて拡張子を自動付加する(&E)"),
           addExt);
  auto* reset = MakeNamed<QPushButton>(QStringLiteral("resetFolders"), QStringLiteral("すべてを既定値に戻す(&I)"));
  layout->addWidget(reset, 0, Qt::AlignLeft);
  layout->addStretch();
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateFolderBox(); });
  connect(edit, &QLineEdit::textChanged, this, [this] { FolderTyped(); });
  connect(browse, &QPushButton::clicked, this, [this] { (void)BrowseFolderIntoEdit(*this, kFolderEditId); });
  connect(reset, &QPushButton::clicked, this, [this] { ResetAll(); });
  // Nothing is selected yet, so this first call leaves the folder box, its label and the browse
  // button disabled.
  UpdateFolderBox();
}

// Collects the folders of all selected targets into one common value and shows it. It runs on
// every change of the selection and again after a reset.
void CFolderOptionDialog::UpdateFolderBox() {
  auto* list = Find<QListWidget>(QStringLiteral("targets"));
  CCommonStringValue common;
  bool any = false;
  for (int position = 0; position < list->count(); ++position) {
    if (!list->item(position)->isSelected()) continue;
    any = true;
    common.Add(folders.GetFolder(CDefaultFolderData::TargetAtPosition(position)));
  }
  // setText fires textChanged, which leads to FolderTyped. Without the guard, merely selecting
  // several targets would overwrite each of their folders with the text shown for the group.
  m_guard = true;
  Find<QLineEdit>(QString::number(kFolderEditId))->setText(ToQString(common.GetValue()));
  m_guard = false;
  for (const char* name : {"folderLabel", "browseFolder"}) Find<QWidget>(QString::fromLatin1(name))->setEnabled(any);
  Find<QWidget>(QString::number(kFolderEditId))->setEnabled(any);
}

// Each change of the text goes to every selected target at once, so there is nothing left to save
// when the page is left. A folder chosen with the browse button comes this way too once it changes
// the edit's text.
void CFolderOptionDialog::FolderTyped() {
  if (m_guard) return;
  auto* list = Find<QListWidget>(QStringLiteral("targets"));
  const std::u16string text = FromQString(Find<QLineEdit>(QString::number(kFolderEditId))->text());
  for (int position = 0; position < list->count(); ++position) {
    if (list->item(position)->isSelected()) (void)folders.SetFolder(CDefaultFolderData::TargetAtPosition(position), text);
  }
}

void CFolderOptionDialog::ResetAll() {
  if (!CurrentPrompt().YesNo(kResetFoldersQuestion, true)) return;
  // Replaces the whole set, not just the selected targets, and carries over only the data folder.
  // The selection stays, so the box has to be refreshed to show the new values.
  folders = CDefaultFolderData(folders.DataFolder());
  UpdateFolderBox();
}

// Only the check box has to be read here, since folders is kept up to date while the user types.
bool CFolderOptionDialog::OnKillActive() {
  addExt = CheckValue(*this, QStringLiteral("AddExt"));
  return true;
}

}  // namespace taruvo
