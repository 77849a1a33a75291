// Editor settings page 1540 "キーカスタマイズ": choose a key and its
// modifiers, see and order the commands bound to it, assign commands from
// the list of all commands, remove one or all. The page edits its own copy
// of the key map, which the sheet copies back on OK.
#pragma once

#include <cstdint>

#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditorSettingsPages.h"
#include "editor/ui/EditorSettingsPage.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace taruvo {

class CTECKeyDialog final : public EditorSettingsPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 1540;
  explicit CTECKeyDialog(QWidget* parent = nullptr);
  // Fills the lists from the edited key map (after the sheet's Copy).
  void OnInitDialog();
  void DoDataExchange(bool) override {}

  // The key map being edited.
  CTediKeyCustomizeList& KeyMap() { return m_list; }
  // Assigns the command selected in list 1011 to the chosen key.
  void AssignSelected();
  void MoveSelected(bool up);
  void RemoveSelected();
  void RemoveAllCommands();

 private:
  void KeyChosen();
  void BindingRowChosen();
  void FillBoundKeys();
  void FillCommands();
  void UpdateButtons();
  uint8_t Modifiers() const;

  CTediKeyCustomizeList m_list;
  KeyPageModel m_model{m_list};
  uint8_t m_key = 0;
  uint8_t m_modifiers = 0;
  CTediKeyCustomizeData* m_binding = nullptr;
  bool m_filling = false;
  QListWidget* m_keys;
  QListWidget* m_bound;
  QListWidget* m_commands;
  QListWidget* m_all;
  QLabel* m_current;
};

}  // namespace taruvo
