// The toolbar dialog's two lists, drawn by hand: a button line shows the
// button as it stands on a bar (outlined face, its image) with its name
// beside it; a gap, a bar break and the list's end show their texts.
#pragma once

#include <QListWidget>
#include <cstdint>

#include "appcore/settings/CToolBarCustomizeData.h"

namespace taruvo {

class CBitmapButtonListBox final : public QListWidget {
  Q_OBJECT

 public:
  // The role that holds a line's command id.
  static constexpr int kIdRole = Qt::UserRole;

  explicit CBitmapButtonListBox(QWidget* parent = nullptr);

  // The button and image sizes of the chosen button size; every line takes
  // the height they give.
  void SetCatalogue(const CToolBarCustomizeData::Sizes& sizes);
  const CToolBarCustomizeData::Sizes& Sizes() const { return m_sizes; }
  // The larger of the text height with a border above and below and half
  // the text height with a button.
  int LineHeight() const;
  // A line for id: its text, its image (the item's icon) and its height.
  QListWidgetItem* AddLine(std::uint32_t id, const QString& text, const QIcon& icon);

  // Where a line's button is drawn: a quarter button in from the left,
  // centred from top to bottom.
  static QRect ButtonRect(const QRect& line, const CToolBarCustomizeData::Sizes& sizes);
  // Where a line's button name starts: one and a half buttons in.
  static int NameLeft(const QRect& line, const CToolBarCustomizeData::Sizes& sizes);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class LineDelegate;

  CToolBarCustomizeData::Sizes m_sizes;
};

}  // namespace taruvo
