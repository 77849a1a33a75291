// The sending sheet's pages but the forward page: "一般" (names in To: and
// Cc:, removing done reservations), "返信" (quoting defaults and the quoted
// header fields) and "その他" (the font that column counts are shown in).
// Each reads SETTING.DAT's values when first shown and writes them on OK.
#pragma once

#include "foundation/settings/CFontSpecifier.h"
#include "options/sheet/PropertySheet.h"

class QLineEdit;

namespace taruvo {

struct AppSettings;

class COptionSendGenericDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit COptionSendGenericDialog(AppSettings& settings);
  void OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;

 private:
  void UpdateControls();

  AppSettings& m_settings;
  int32_t m_showToName = 0, m_deleteToDoItem = 0, m_duration = 0;
};

class COptionSendResDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit COptionSendResDialog(AppSettings& settings);
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void UpdateControls();

  AppSettings& m_settings;
};

class COptionSendMiscDialog : public PropertyPage {
  Q_OBJECT

 public:
  explicit COptionSendMiscDialog(AppSettings& settings);
  void OnInitDialog() override;
  void OnOK() override;

  // "ＭＳ ゴシック 10pt": the face, a blank and the whole points.
  static QString FontText(const CFontSpecifier& font);
  const CFontSpecifier& Font() const { return m_font; }

 private:
  void ChangeFont();

  AppSettings& m_settings;
  CFontSpecifier m_font;
  QLineEdit* m_fontBox = nullptr;
};

// The header list of the reply and forward pages: quote none, all, or the
// listed fields.
QStringList HeaderQuoteItems();

}  // namespace taruvo
