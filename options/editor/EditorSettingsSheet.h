// "内蔵エディタ設定": the editor's view, fonts-and-colours, input, keys and
// formatting pages in tabs; the settings and the key map are copied into
// them and, on OK, back into SETTING.DAT's values and the key map.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>

class QTabWidget;

namespace taruvo {

struct AppSettings;
class CFontColorDialog;
class CTediKeyCustomizeList;
class CTECFormDialog;
class CTECInputDialog;
class CTECKeyDialog;
class CTECViewDialog;

class EditorSettingsSheet final : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::u16string_view kTitle = u"内蔵エディタ設定";

  enum PageIndex { kViewPage, kFontPage, kInputPage, kKeysPage, kFormPage };

  // settings and keys outlive the sheet; dataFolder holds COLORS.DAT.
  EditorSettingsSheet(AppSettings& settings, CTediKeyCustomizeList& keys, QWidget* parent = nullptr,
                      const std::filesystem::path& dataFolder = {});
  ~EditorSettingsSheet() override;
  // The page in front when the sheet opens.
  void SetActivePage(int index);

  // Settings into the pages.
  void LoadPages();
  // Every page checked (the first refusing one is shown and false
  // returned), then the pages into the settings and the key map. breakCharacters
  // tells whether a line-breaking character set changed.
  [[nodiscard]] bool StorePages(bool& breakCharacters);

  CTECViewDialog* ViewPage() const { return m_view; }
  CFontColorDialog* FontPage() const { return m_font; }
  CTECInputDialog* InputPage() const { return m_input; }
  CTECKeyDialog* KeyPage() const { return m_keys; }
  CTECFormDialog* FormPage() const { return m_form; }

 public slots:
  void accept() override;

 protected:
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is, as in
  // the other settings sheets.
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  // After OK: the settings were taken; breakCharacters as above.
  void settingsApplied(bool breakCharacters);

 private:
  // A tab chosen: the page being left is asked first and, when it refuses,
  // stays in front with the focus its check chose.
  void PageChosen(int index);

  AppSettings& m_settings;
  CTediKeyCustomizeList& m_keyMap;
  // The fonts-and-colours page edits this copy; OK takes its editor keys.
  std::unique_ptr<AppSettings> m_work;
  QTabWidget* m_tabs;
  CTECViewDialog* m_view;
  CFontColorDialog* m_font;
  CTECInputDialog* m_input;
  CTECKeyDialog* m_keys;
  CTECFormDialog* m_form;
  int m_current = 0;        // the page in front, the one asked when it is left
  bool m_turning = false;   // the sheet itself is turning the tabs
};

}  // namespace taruvo
