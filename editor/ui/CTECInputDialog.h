// Editor settings page 445 "入力": drag and drop, TAB replacement, the
// autosave and its interval, the wheel's unit and amount, half-page
// scrolling, where a right click puts the caret, and where the caret starts.
#pragma once

#include <cstdint>

#include "editor/ui/EditorSettingsPage.h"

class QButtonGroup;

namespace taruvo {

class CTECInputDialog final : public EditorSettingsPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 445;
  explicit CTECInputDialog(QWidget* parent = nullptr);
  // Sets the tab choice from the tab setting and the interval's state.
  void OnInitDialog();
  void DoDataExchange(bool save) override;
  bool OnKillActive() override;

  int32_t dragAndDrop = 0;     // MesEditDragAndDrop
  int32_t tabChoice = -1;      // radio index
  int32_t interval = 0;        // MesEditAutoBackupDuration
  int32_t autoSave = 0;        // MesEditAutoBackup
  int32_t wheelUnit = -1;      // 0 lines, 1 percent of the page's lines
  int32_t wheelAmount = 0;     // magnitude of MesEditWheelSetting
  int32_t halfPageScroll = 0;  // MesEditHalfPageScroll
  int32_t rightClick = -1;     // MesEditRClick2
  int32_t tabSetting = 0;      // MesEditTab
  int32_t caretStart = -1;     // MesEditInitCurPos

 private:
  QButtonGroup* m_tabs;
  QButtonGroup* m_caret;
};

}  // namespace taruvo
