// Editor settings page 447 "表示": links, status bar, line ends, the mark
// for characters outside JIS X 0208, and opening at the last position.
#pragma once

#include <cstdint>

#include "editor/ui/EditorSettingsPage.h"

namespace taruvo {

class CTECViewDialog final : public EditorSettingsPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 447;
  explicit CTECViewDialog(QWidget* parent = nullptr);
  void DoDataExchange(bool save) override;

  int32_t showLinks = 0;          // MesEditClickable
  int32_t showStatusBar = 0;      // MesEditShowStatusBar
  int32_t showLineEnds = 0;       // MesEditShowNewline
  int32_t markJis90 = 0;          // bit 2 of MesEditCheck2
  int32_t openAtLastPosition = 0; // MesEditSize
};

}  // namespace taruvo
