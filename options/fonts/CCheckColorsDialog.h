// "色の設定の確認": numbered samples in the configured colours of the control
// center, the mail window and the editor, so that unreadable text shows;
// each area's button opens its sheet at the fonts-and-colours page, and the
// samples follow whatever the sheet left.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "foundation/settings/AppSettings.h"

class QLabel;
class QVBoxLayout;

namespace taruvo {

class CTBrowserCustomizeData;

// The sheets the three buttons open at their fonts-and-colours page, each
// with what follows its OK; a button without one is disabled.
struct FontPageOpeners {
  std::function<void()> controlCenter, mailWindow, editor;
};

// The 17 samples' colours in their order: the control center's 3, the mail
// window's 9, the editor's 5.
std::vector<ColorPair> CheckColorsSamples(const AppSettings& settings, const CTBrowserCustomizeData& mailWindow);

class CCheckColorsDialog final : public QDialog {
  Q_OBJECT

 public:
  // settings outlives the dialog; customize gives the mail-window
  // customisation (null: its defaults).
  CCheckColorsDialog(const AppSettings& settings, std::function<const CTBrowserCustomizeData*()> customize,
                     FontPageOpeners openers, QWidget* parent = nullptr);

  // Every sample in its sources' current colours.
  void UpdateSamples();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void AddGroup(QVBoxLayout& layout, const QString& range, int first, int count, const QString& button,
                const char* buttonName, const std::function<void()>& open);

  const AppSettings& m_settings;
  std::function<const CTBrowserCustomizeData*()> m_customize;
  FontPageOpeners m_openers;
  std::vector<QLabel*> m_samples;
};

}  // namespace taruvo
