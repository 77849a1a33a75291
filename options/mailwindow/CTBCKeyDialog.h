// The mail-window sheet's keys page ("OneKeyブラウズ"): pick a key and its
// modifiers, edit the command sequence bound to it (common, or one for each
// pane) in a private copy of the bindings, which the sheet takes on OK.
#pragma once

#include <vector>

#include "appcore/datafiles/CTBKCustomizeList.h"
#include "options/sheet/PropertySheet.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;

namespace taruvo {

class CTBCKeyDialog : public PropertyPage {
  Q_OBJECT

 public:
  CTBCKeyDialog();

  // The page's bindings: the sheet fills them before the page is shown and
  // takes them after OK.
  CTBKCustomizeList& List() { return m_list; }

  void OnInitDialog() override;

  // The handlers, reachable by tests.
  void SelectKey();
  void SelectBinding();
  void AssignCommand();
  void MoveCommand(bool up);
  void RemoveCommand();
  void RemoveAllCommands();
  void TogglePerPane();
  void FillSequenceList();

  const CTBKCustomizeData* Binding() const { return m_binding; }

 private:
  bool HasKey() const { return m_key >= 0; }
  uint8_t KeyCharacter() const;
  uint8_t KeyVirtualKey() const;
  std::vector<uint32_t>& CurrentSequence();
  void UpdateButtons();
  void DropEmptyBinding();
  void RebuildBindingList(const CTBKCustomizeData* select);

  CTBKCustomizeList m_list;
  std::vector<CTBKCustomizeData*> m_sorted;
  int m_key = -1;  // index into the key list
  uint8_t m_modifiers = 0;
  CTBKCustomizeData* m_binding = nullptr;

  QListWidget* m_keys = nullptr;
  QCheckBox* m_shift = nullptr;
  QCheckBox* m_ctrl = nullptr;
  QCheckBox* m_alt = nullptr;
  QLabel* m_keyName = nullptr;
  QListWidget* m_bound = nullptr;
  QListWidget* m_sequence = nullptr;
  QCheckBox* m_perPane = nullptr;
  QButtonGroup* m_panes = nullptr;
  QListWidget* m_commands = nullptr;
};

}  // namespace taruvo
