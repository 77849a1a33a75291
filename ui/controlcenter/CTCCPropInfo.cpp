// The details page of the mailbox properties sheet.
#include "ui/controlcenter/CTCCPropInfo.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "ui/controlcenter/MailboxProperties.h"

namespace taruvo {
namespace {

// Shows the log file paths and the tree-view state of the mailboxes listed in the sheet, and lets
// the user change that state. Refresh asks the sheet for its rooms each time and fills read-only
// fields. ChangeTreeView reads the state back from the field text, asks through m_choice, writes
// the answer into the rooms, refreshes and then saves the registry. The question is answered by a
// replaced m_choice, else by the installed dialog, else by a message box, and they share one code:
// 1 allowed, 2 refused, 0 no change.
int AskTreeViewChoice(QWidget* parent, int) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("ツリー表示"),
                  QStringLiteral("メールウィンドウでのツリー表示を"), QMessageBox::NoButton, parent);
  QPushButton* allow = box.addButton(QStringLiteral("許可"), QMessageBox::AcceptRole);
  QPushButton* refuse = box.addButton(QStringLiteral("禁止"), QMessageBox::RejectRole);
  box.addButton(QStringLiteral("キャンセル"), QMessageBox::DestructiveRole);
  box.exec();
  // exec() gives no usable standard-button value for custom buttons, so the answer is found by
  // comparing button pointers.
  if (box.clickedButton() == allow) return 1;
  if (box.clickedButton() == refuse) return 2;
  return 0;
}

// One dialog for the whole program, created empty at first use, so it can be installed before a
// page exists. An empty function tests false, which selects the message box.
CTCCPropInfo::TreeViewDialog& InstalledTreeViewDialog() {
  static CTCCPropInfo::TreeViewDialog dialog;
  return dialog;
}

}  // namespace

void CTCCPropInfo::InstallTreeViewDialog(TreeViewDialog dialog) { InstalledTreeViewDialog() = std::move(dialog); }

CTCCPropInfo::CTCCPropInfo(CTCCPropertySheet& sheet) : CTCCPropertyPage(sheet, kPageId) {
  auto* layout = new QFormLayout(this);
  m_target = Edit(kTarget);
  m_text = Edit(kTextPath);
  m_index = Edit(kIndexPath);
  m_cache = Edit(kCachePath);
  m_tree = Edit(kTreeView);
  m_change = new QPushButton(QStringLiteral("変更..."), this);
  m_change->setObjectName(IdName(kChangeTree));
  layout->addRow(QStringLiteral("対象"), m_target);
  layout->addRow(new QLabel(QStringLiteral("ログファイルのパス名"), this));
  layout->addRow(QStringLiteral("テキスト"), m_text);
  layout->addRow(QStringLiteral("インデックス"), m_index);
  layout->addRow(QStringLiteral("Uキャッシュ"), m_cache);
  layout->addRow(QStringLiteral("ツリー表示"), m_tree);
  layout->addRow(QString(), m_change);
  // The installed dialog is looked up at each call, so one installed after this page was built is
  // still used.
  m_choice = [this](int initial) {
    const TreeViewDialog& installed = InstalledTreeViewDialog();
    return installed ? installed(this, initial) : AskTreeViewChoice(this, initial);
  };
  connect(m_change, &QPushButton::clicked, this, [this] { ChangeTreeView(); });
}

QLineEdit* CTCCPropInfo::Edit(int id) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(IdName(id));
  edit->setReadOnly(true);
  return edit;
}

void CTCCPropInfo::Refresh() {
  const std::vector<CRoomInfo*> rooms = Sheet().Rooms();
  m_target->setText(ToQString(PropertiesTargetText(rooms)));
  // Clearing before the early returns keeps paths and state of the previous selection from staying
  // on show.
  for (QLineEdit* edit : {m_text, m_index, m_cache, m_tree}) edit->clear();
  m_change->setEnabled(!rooms.empty());
  if (rooms.empty()) return;
  if (rooms.size() > 1) {
    for (QLineEdit* edit : {m_text, m_index, m_cache}) edit->setText(QStringLiteral("複数選択されています"));
  } else {
    const std::filesystem::path base = DataFolder() / rooms.front()->GetLogBase();
    const auto show = [&base](QLineEdit* edit, const char* extension) {
      std::filesystem::path path = base;
      // Appends to the file name as it stands; a base ending in "a.b" becomes "a.b.DAT", where
      // replace_extension would give "a.DAT".
      path += extension;
      edit->setText(ToQString(Utf8ToUtf16(path.string())));
    };
    show(m_text, ".DAT");
    show(m_index, ".IDX");
    show(m_cache, ".TARUVOUC");
  }
  const uint32_t first = rooms.front()->threading != 0 ? 1 : 0;
  for (const CRoomInfo* room : rooms) {
    // Mixed rooms leave the field empty, which ChangeTreeView takes as initial state 0, so that
    // either answer counts as a change.
    if ((room->threading != 0 ? 1u : 0u) != first) return;
  }
  m_tree->setText(first ? QStringLiteral("許可") : QStringLiteral("禁止"));
}

void CTCCPropInfo::ChangeTreeView() {
  const QString shown = m_tree->text();
  const int initial = shown == QStringLiteral("許可") ? 1 : (shown == QStringLiteral("禁止") ? 2 : 0);
  const int choice = m_choice ? m_choice(initial) : 0;
  // With 許可 shown, initial is 1; answering 1 ends here without a notice or a save, answering 2
  // goes on.
  if (choice == 0 || choice == initial) return;
  TellUser(u"この変更は次回メールウィンドウを開いたときから有効になります。", UserPrompt::Kind::Information);
  // A receiving room keeps no threads whatever is chosen.
  for (CRoomInfo* room : Sheet().Rooms()) room->threading = choice == 1 && room->temporary == 0 ? 1 : 0;
  // Shows what was really stored: after choice 1 over a normal and a temporary room the values are
  // 1 and 0, so the field turns empty.
  Refresh();
  CRoomInfoArray* registry = CurrentRoomRegistry();
  // A failed save only warns; the rooms in memory keep the new value.
  if (registry && !registry->Save()) {
    ShowFailure(Failure{DataFolder() / "ROOMINFO.DAT", u" 書き込めません。"}, UserPrompt::Kind::Warning);
  }
}

}  // namespace taruvo
