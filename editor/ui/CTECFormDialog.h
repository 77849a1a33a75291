// Editor settings page 446 "整形": the characters that may not begin or end
// a line, the line width and hanging margin (together at most 78), and
// whether links are kept whole.
#pragma once

#include <cstdint>
#include <string>

#include "editor/ui/EditorSettingsPage.h"

namespace taruvo {

class CFontPool;

class CTECFormDialog final : public EditorSettingsPage {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 446;
  // The two character edits show the pool's "ＭＳ ゴシック" at 10 points,
  // given back when the page goes; a null pool leaves their font alone.
  explicit CTECFormDialog(CFontPool* fonts = nullptr, QWidget* parent = nullptr);
  ~CTECFormDialog() override;
  void DoDataExchange(bool save) override;
  bool OnKillActive() override;

  std::u16string badForBegin;  // MesEditBadForBegin
  std::u16string badForEnd;    // MesEditBadForEnd
  int32_t columns = 0;         // MesEditColumns
  int32_t margin = 0;          // MesEditExtraColumns
  int32_t noWrapLinks = 0;     // MesEditNoWrapClickableString

 private:
  CFontPool* m_fonts;
  const QFont* m_font = nullptr;
};

}  // namespace taruvo
