// "コントロールセンター設定": the view page, the fonts-and-colours page with
// the tree's three rows and the input page, over a copy of the settings;
// nothing reaches the application's settings before OK.
#pragma once

#include <filesystem>
#include <memory>

#include "foundation/settings/AppSettings.h"
#include "options/sheet/PropertySheet.h"

namespace taruvo {

class CFontColorDialog;
class CTCCCInputDialog;
class CTCCCViewDialog;

// The control center's keys of from copied into to (the view, font, colour
// and input settings).
void CopyControlCenterSettings(const AppSettings& from, AppSettings& to);

class ControlCenterSettingsSheet final : public PropertySheet {
  Q_OBJECT

 public:
  enum PageIndex { kViewPage, kFontPage, kInputPage };

  // dataFolder holds COLORS.DAT.
  ControlCenterSettingsSheet(const AppSettings& current, const std::filesystem::path& dataFolder,
                             QWidget* parent = nullptr);
  ~ControlCenterSettingsSheet() override;

  // After OK: the pages' values.
  const AppSettings& Copy() const { return *m_copy; }

  CTCCCViewDialog* ViewPage() const { return m_view; }
  CFontColorDialog* FontPage() const { return m_font; }
  CTCCCInputDialog* InputPage() const { return m_input; }

 private:
  std::unique_ptr<AppSettings> m_copy;
  CTCCCViewDialog* m_view;
  CFontColorDialog* m_font;
  CTCCCInputDialog* m_input;
};

}  // namespace taruvo
