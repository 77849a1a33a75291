// "フォント・色": the one page of fonts and colours that the editor, mail-window
// and control-center sheets share. Each sheet hands it its rows, which point
// into the sheet's working copy; the page edits them in place, so the sheet's
// OK or Cancel decides. The colour chooser's 16 custom colours live in
// COLORS.DAT and are kept as soon as a colour is chosen, whatever the sheet
// does afterwards.
#pragma once

#include <QColor>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appcore/settings/FontColorRows.h"
#include "options/sheet/PropertySheet.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace taruvo {

// "95" tenths as "9.5", "100" as "10".
QString PointSizeText(std::int32_t tenths);
// A spacing as typed: a decimal number limited to 0..3.0; anything else 0.
double SpacingFromText(const QString& text);
// The display colour of a stored COLORREF, and back.
QColor ToQColor(ColorRef color);
ColorRef FromQColor(const QColor& color);

// The colour chooser with COLORS.DAT's custom colours; true (colour set,
// COLORS.DAT written) after OK.
bool ChooseItemColor(QWidget* parent, const std::filesystem::path& dataFolder, ColorRef& color);

class CFontColorDialog final : public PropertyPage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 388;
  // The extra button of a row runs this with the row (the quote indicators).
  using ButtonAction = std::function<void(const FontColorRow& row)>;

  CFontColorDialog(std::vector<FontColorRow> rows, std::filesystem::path dataFolder, ButtonAction action = {},
                   QWidget* parent = nullptr);

  void OnInitDialog() override;
  // Rebuilds the controls and the sample for the selected row.
  void UpdateControls();
  int SelectedRow() const;
  const std::vector<FontColorRow>& Rows() const { return m_rows; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  const FontColorRow* Selected() const;
  void ChooseFont();
  void ChooseColour(bool background);
  void ResetColours();
  void SpacingEdited(const QString& text);

  std::vector<FontColorRow> m_rows;
  std::filesystem::path m_dataFolder;
  ButtonAction m_action;
  QListWidget* m_list = nullptr;
  QLabel* m_fontName = nullptr;
  QLabel* m_sample = nullptr;
  QPushButton* m_font = nullptr;
  QPushButton* m_textColour = nullptr;
  QPushButton* m_backColour = nullptr;
  QPushButton* m_reset = nullptr;
  QLabel* m_spacingLabel = nullptr;
  QLineEdit* m_spacing = nullptr;
  QLabel* m_spacingUnit = nullptr;
  QPushButton* m_extra = nullptr;
  bool m_filling = false;
};

}  // namespace taruvo
