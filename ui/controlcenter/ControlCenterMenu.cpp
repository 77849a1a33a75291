// Menu 412 and the command list taken from its popups.
#include "ui/controlcenter/ControlCenterMenu.h"

#include <QAction>
#include <algorithm>

#include "foundation/ui/QtText.h"

namespace taruvo {
namespace {

// Turns fixed tables of command ids and texts into a menu of named popups, and reads such popups
// back as a plain command list. A page finds its popup by name, enables the commands that suit the
// selection, and can then have the enabled items listed with their mnemonics. The command id
// stored as each action's data links these steps, and id 0 in a table stands for a separator.
struct MenuItemText {
  uint32_t id;  // 0: separator
  const char16_t* text;
};

// The name becomes both the popup's title and the objectName that FindPopupIn compares, so
// changing it here breaks look-ups by the old name.
struct PopupRows {
  const char* name;
  std::vector<MenuItemText> items;
};

const std::vector<PopupRows>& ControlCenterPopups() {
  static const MenuItemText kSep{0, u""};
  static const MenuItemText kNewMailbox{kCmdTCCNewMailbox, u"新しいメールボックス(&N)..."};
  static const MenuItemText kNewFolder{kCmdTCCNewFolder, u"新しいフォルダ(&A)..."};
  static const MenuItemText kReserve{kCmdTCCNewReservation, u"新規送信予約(&V)..."};
  static const MenuItemText kCollapse{kCmdTCCCollapseAll, u"すべての枝を閉じる(&0)"};
  static const MenuItemText kProps{kCmdTCCProperties, u"プロパティ(&P)"};
  static const MenuItemText kMove{kCmdTCCMoveMailbox, u"移動(&M)..."};
  static const MenuItemText kDelete{kCmdTCCDelete, u"削除(&D)"};
  static const MenuItemText kSearch{kCmdTCCSearch, u"文字列検索(&F)..."};
  static const MenuItemText kClearMarks{kCmdTCCClearMarks, u"マークのクリア(&M)..."};
  static const MenuItemText kAttach{kCmdTCCAttachments, u"添付ファイル(&A)"};
  static const MenuItemText kOrder{kCmdTCCOrder, u"順序の変更(&O)..."};
  static const MenuItemText kKind0{kCmdTCCRunKindNone, u"保留しない(&N)"};
  // This id and the next are formed by counting up from kCmdTCCRunKindNone, so no other command
  // may take those two values.
  static const MenuItemText kKind1{kCmdTCCRunKindNone + 1, u"アクセス終了まで保留(&E)"};
  static const MenuItemText kKind2{kCmdTCCRunKindNone + 2, u"タイマーアクセスまで保留(&T)"};
  static const MenuItemText kKind3{kCmdTCCRunKindHeld, u"解除するまで保留(&F)"};
  static const MenuItemText kResend{kCmdTCCResend, u"再送信する(&R)"};
  static const MenuItemText kStopResend{kCmdTCCStopResend, u"再送信をやめる(&X)"};
  static const std::vector<PopupRows> kPopups = {
      {"SelectorTreeNo", {kNewMailbox, kNewFolder, kSep, kReserve, kSep, kCollapse, kSep, kProps}},
      {"SelectorTreeSingle",
       {{kCmdTCCOpen, u"開く(&G)"}, kSep, kNewMailbox, kNewFolder, {kCmdTCCRename, u"リネーム(&R)..."}, kMove,
        kDelete, kSep, kReserve, kSep, kSearch, kSep, {kCmdTCCExpandBelow, u"この下の枝をすべて開く(&*)"},
        kCollapse, kSep, kProps}},
      {"SelectorTreeMulti",
       {kNewMailbox, kNewFolder, kMove, kDelete, kSep, kReserve, kSep, kSearch, kCollapse, kSep, kProps}},
      {"MarkTreeNo", {kReserve, kSep, kProps}},
      {"MarkTreeSingle",
       {{kCmdTCCOpen, u"開く/最初のアーティクル(&G)"}, kSep, kReserve, kSep, kClearMarks, kSearch, kSep, kProps}},
      {"MarkTreeMulti", {kReserve, kSep, kClearMarks, kSearch, kSep, kProps}},
      {"ToDoTreeNo", {kReserve}},
      {"ToDoTreeSingle",
       {{kCmdTCCEditText, u"テキスト修正(&G)"}, kAttach, kOrder, kSep, {kCmdTCCDelete, u"予約削除(&D)"}, kSep, kKind0,
        kKind1, kKind2, kKind3, kSep, kResend, kStopResend, kSep, {kCmdTCCWhyNotDone, u"予約実行しない理由(&?)"},
        {kCmdTCCShowOrigin, u"予約元の表示(&S)"}, kSep, kReserve, kSep, {kCmdTCCItemDetails, u"詳細情報(&P)"}}},
      {"ToDoTreeMulti", {kDelete, kSep, kKind0, kKind1, kKind2, kKind3, kSep, kResend, kStopResend, kSep, kReserve}},
  };
  return kPopups;
}

}  // namespace

// The popups are children of the returned menu and go with it; the menu itself belongs to parent,
// or to the caller when parent is null.
QMenu* MakeControlCenterMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("412");
  for (const PopupRows& rows : ControlCenterPopups()) {
    auto* popup = new QMenu(QString::fromLatin1(rows.name), menu);
    popup->setObjectName(QString::fromLatin1(rows.name));
    for (const MenuItemText& item : rows.items) {
      if (item.id == 0) {
        popup->addSeparator();
        continue;
      }
      QAction* action = popup->addAction(ToQString(std::u16string_view(item.text)));
      // Look-ups, enabling and the command list all read the id from here; the objectName holds
      // the same number as text.
      action->setData(item.id);
      action->setObjectName(QString::number(item.id));
    }
    menu->addMenu(popup);
  }
  return menu;
}

// Searches only the direct submenus, not deeper levels.
QMenu* FindPopupIn(const QMenu* menu, const QString& name) {
  if (menu == nullptr) return nullptr;
  for (QAction* action : menu->actions()) {
    QMenu* popup = action->menu();
    if (popup && popup->objectName() == name) return popup;
  }
  return nullptr;
}

QAction* FindCommandItem(const QMenu* popup, uint32_t id) {
  if (popup == nullptr) return nullptr;
  for (QAction* action : popup->actions()) {
    // A separator carries no data, which reads as 0, so without this test a search for id 0 would
    // return one.
    if (!action->isSeparator() && action->data().toUInt() == id) return action;
  }
  return nullptr;
}

// Sets every item one way or the other, so earlier calls leave no trace. An empty list grays the
// whole popup, and ids the popup lacks are ignored.
void EnableOnly(QMenu* popup, const std::vector<uint32_t>& enabled) {
  if (popup == nullptr) return;
  for (QAction* action : popup->actions()) {
    if (action->isSeparator()) continue;
    const uint32_t id = action->data().toUInt();
    action->setEnabled(std::find(enabled.begin(), enabled.end(), id) != enabled.end());
  }
}

std::vector<CTCCCommandItem> BuildCommandItemsOf(const QMenu* popup) {
  std::vector<CTCCCommandItem> items;
  if (popup == nullptr) return items;
  for (QAction* action : popup->actions()) {
    // Reads the enabled state as it is now, so EnableOnly has to run first for the list to fit the
    // selection.
    if (action->isSeparator() || !action->isEnabled() || action->menu()) continue;
    CTCCCommandItem item;
    item.id = action->data().toUInt();
    const std::u16string text = FromQString(action->text());
    for (size_t i = 0; i < text.size(); ++i) {
      // Drops the "&" and lets the next round add the character after it: "開く(&G)" gives the label
      // "開く(G)" and the mnemonic G. An "&" at the very end has nothing to mark and stays in the
      // label.
      if (text[i] == u'&' && i + 1 < text.size()) {
        // Only the first marked character becomes the mnemonic.
        if (item.mnemonic == 0) item.mnemonic = text[i + 1];
        continue;
      }
      item.label.push_back(text[i]);
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace taruvo
