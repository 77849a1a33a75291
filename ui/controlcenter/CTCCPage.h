// The base of the control center's tab pages: a tree control styled and
// coloured from the control-center settings, with a context menu from
// menu 412, the command list it hands the dialog, and one virtual
// operation per notification kind (the defaults do nothing).
#pragma once

#include <cstdint>
#include <vector>

#include "ui/treelist/CTrCtrl.h"

class QMenu;

namespace taruvo {

class CRoomInfo;
class CTCCDialog;

class CTCCPage : public CTrCtrl {
 public:
  // `style` is the caller's; the page adds its own bits from the settings.
  CTCCPage(CTCCDialog& dialog, uint32_t style, QWidget* parent);
  ~CTCCPage() override;

  CTCCDialog& GetControlCenterDialog() const { return m_dialog; }
  bool IsCurrentPage() const;

  // The popup to show for these selected items (row order), or null.
  virtual QMenu* ShowContextMenu(const std::vector<uint32_t>& selectedItems) { return nullptr; }
  virtual void CollapseAll() {}
  virtual void OnPageActivated();
  virtual void OnActiveWindowChanged(uint32_t roomId) {}
  virtual void OnMarkColumnChanged() {}
  virtual void OnArticleFlagsChanged(uint32_t mask) {}
  virtual void OnToDoListChanged() {}
  virtual void OnRoomsChanged() {}
  virtual void OnBrowseModeChanged() {}
  virtual void OnKind9() {}
  virtual void OnMarkDisplayChanged() {}
  virtual void OnKind11() {}
  virtual void OnSettingsChanged();
  virtual void OnKind13() {}
  virtual void OnAccessStateChanged() {}
  virtual void OnEditWindowChanged(uint64_t composeDocument) {}
  // A page command, from the context menu or routed from the main menu.
  virtual void OnPageCommand(uint32_t id);

  // When this is the current page: empty the properties sheet's lists.
  void NotifySelectionChanged();
  // When this is the current page: the room joins the sheet's room list.
  void AddSelectedRoom(CRoomInfo& room);
  // When this is the current page: the dialog's commands follow the popup.
  void UpdateCommands(QMenu* popup);
  std::vector<uint32_t> SelectedItems() const;
  // The page's normal font (from the control-center settings).
  QFont PageFont() const { return m_font ? *m_font : QFont(); }

  // The style bits the settings ask for on top of `style`.
  uint32_t StyleFromSettings(uint32_t style) const;

 protected:
  void ApplyFontsAndColors();
  bool OnItemContextMenu(int item, QPoint point) override { return true; }
  void OnContextMenu(QPoint globalPoint) override;
  int GetWheelScrollLines(Qt::KeyboardModifiers modifiers, int delta, QPoint point) override;
  // The dialog tracks the focus; the pages only follow its look.
  void OnSetFocus() override {}
  void OnKillFocus() override {}
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CTCCDialog& m_dialog;
  const QFont* m_font = nullptr;
  const QFont* m_boldFont = nullptr;
};

// The to-do page is built above this folder; the program installs how it
// is made. Without one the page stays empty.
using ToDoPageMaker = CTCCPage* (*)(CTCCDialog& dialog, QWidget* parent);
ToDoPageMaker SetToDoPageMaker(ToDoPageMaker maker);

}  // namespace taruvo
