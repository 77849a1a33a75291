// Stands in for the application's editor settings sheet of the options
// subsystem (which adds the font and colour page): hosts the four editor
// settings pages alone in tabs, copies the settings and the key map into
// them, and on OK back into SETTING.DAT's values and the key map. Records
// each showing.
#pragma once

#include <QDialog>
#include <functional>

class QTabWidget;

namespace taruvo {

struct AppSettings;
class CTediKeyCustomizeList;
class CTECFormDialog;
class CTECInputDialog;
class CTECKeyDialog;
class CTECViewDialog;

class WaitingEditorSettingsSheet final : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::u16string_view kTitle = u"内蔵エディタ設定";

  // settings and keys outlive the sheet.
  WaitingEditorSettingsSheet(AppSettings& settings, CTediKeyCustomizeList& keys, QWidget* parent = nullptr);

  // Settings into the pages.
  void LoadPages();
  // Every page checked (the first refusing one is shown and false
  // returned), then the pages into the settings and the key map. breakCharacters
  // tells whether a line-breaking character set changed.
  [[nodiscard]] bool StorePages(bool& breakCharacters);
  // How often the sheet was shown in this process.
  static int Showings();

  CTECViewDialog* ViewPage() const { return m_view; }
  CTECInputDialog* InputPage() const { return m_input; }
  CTECKeyDialog* KeyPage() const { return m_keys; }
  CTECFormDialog* FormPage() const { return m_form; }

 public slots:
  void accept() override;

 signals:
  // After OK: the settings were taken; breakCharacters as above.
  void settingsApplied(bool breakCharacters);

 private:
  AppSettings& m_settings;
  CTediKeyCustomizeList& m_keyMap;
  QTabWidget* m_tabs;
  CTECViewDialog* m_view;
  CTECInputDialog* m_input;
  CTECKeyDialog* m_keys;
  CTECFormDialog* m_form;
};

}  // namespace taruvo
