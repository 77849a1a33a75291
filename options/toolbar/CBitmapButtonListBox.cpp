// Drawing the toolbar dialog's lists.
#include "options/toolbar/CBitmapButtonListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "options/toolbar/ToolBarEditList.h"
#include "ui/treelist/TrGlyphs.h"

namespace taruvo {

namespace {

// Paints the lists line by line through an item delegate and keeps the line height in step with
// the button size. AddLine stores id, text and icon on an item; the delegate's paint reads them
// back and draws either bare text or a button face with image and name. Measuring and painting
// both go by m_sizes, which SetCatalogue replaces, so row heights and drawn buttons agree. The
// widget itself adds only the focus frame of an empty list.
bool IsTextLine(std::uint32_t id) {
  return id == CToolBarCustomizeData::kSeparatorId || id == CToolBarCustomizeData::kBreakId ||
         id == ToolBarEditList::kEndId;
}

// A dotted frame one pixel wide along the edges of rect.
void DrawDottedFrame(QPainter& painter, const QRect& rect, const QColor& text, const QColor& background) {
  // One brush serves all four edges. Its pattern is anchored to the painter's brush origin, not to
  // each rectangle, so the dots agree where two edges share a corner.
  const QBrush brush(BuildFocusPattern(text, background));
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), brush);
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), brush);
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), brush);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), brush);
}

// A raised button face: black outline, light grey face, white along the
// top and left, grey along the bottom and right.
void DrawButtonFace(QPainter& painter, const QRect& button) {
  const int x = button.left(), y = button.top(), w = button.width(), h = button.height();
  // Painted from the outside in, each step covering part of the one before. For a 24 by 22 button
  // at 0,0 the face is 22 by 20, the white top edge covers x 1 to 21 and the grey right edge
  // stands at x 22, so the top right corner is grey.
  painter.fillRect(button, QColor(0, 0, 0));
  painter.fillRect(QRect(x + 1, y + 1, w - 2, h - 2), QColor(192, 192, 192));
  painter.fillRect(QRect(x + 1, y + 1, w - 3, 1), QColor(255, 255, 255));
  painter.fillRect(QRect(x + 1, y + 1, 1, h - 3), QColor(255, 255, 255));
  painter.fillRect(QRect(x + 1, y + h - 2, w - 2, 1), QColor(128, 128, 128));
  painter.fillRect(QRect(x + w - 2, y + 1, 1, h - 2), QColor(128, 128, 128));
}

}  // namespace

class CBitmapButtonListBox::LineDelegate final : public QStyledItemDelegate {
 public:
  explicit LineDelegate(CBitmapButtonListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

  // The size hint stored on the item is not consulted here: the height comes from LineHeight, the
  // same for every line.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {m_list.viewport()->width(), m_list.LineHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CToolBarCustomizeData::Sizes& sizes = m_list.Sizes();
    const QPalette& palette = option.palette;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // The selection shows in the same colours whether or not the list has the focus.
    const QColor background =
        selected ? palette.color(QPalette::Active, QPalette::Highlight) : palette.color(QPalette::Active, QPalette::Base);
    const QColor text = selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                 : palette.color(QPalette::Active, QPalette::Text);
    const QRect line = option.rect;
    // The view goes on using this painter for other lines, so the font and pen set here are undone
    // by restore().
    painter->save();
    painter->fillRect(line, background);
    painter->setFont(option.font);
    painter->setPen(text);
    const auto id = index.data(kIdRole).toUInt();
    const QString name = index.data(Qt::DisplayRole).toString();
    if (IsTextLine(id)) {
      painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    } else {
      const QRect button = ButtonRect(line, sizes);
      DrawButtonFace(*painter, button);
      const auto icon = index.data(Qt::DecorationRole).value<QIcon>();
      if (!icon.isNull()) {
        const QSize imageSize(sizes.imageWidth, sizes.imageHeight);
        // At a pixel ratio of 2 a 16 by 16 image is asked for in up to 32 by 32 pixels. Drawing
        // into target scales whatever size comes back.
        const QPixmap image = icon.pixmap(imageSize, painter->device()->devicePixelRatio());
        const QRect target(button.left() + (sizes.buttonWidth - sizes.imageWidth) / 2,
                           button.top() + (sizes.buttonHeight - sizes.imageHeight) / 2, sizes.imageWidth,
                           sizes.imageHeight);
        painter->drawPixmap(target, image);
      }
      const int left = NameLeft(line, sizes);
      // QRect::right() is the last pixel inside, hence the + 1. A 100 pixel line at 0 with the
      // name at 36 leaves 64; a line too narrow gives 0, not a negative width.
      painter->drawText(QRect(left, line.top(), std::max(0, line.right() + 1 - left), line.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
    // Drawn last, so that neither background nor button covers the frame.
    if ((option.state & QStyle::State_HasFocus) != 0) DrawDottedFrame(*painter, line, text, background);
    painter->restore();
  }

 private:
  CBitmapButtonListBox& m_list;
};

CBitmapButtonListBox::CBitmapButtonListBox(QWidget* parent)
    : QListWidget(parent), m_sizes(CToolBarCustomizeData::GetSizes(0)) {
  // setItemDelegate takes no ownership; the delegate goes with the list because its constructor
  // makes the list its parent.
  setItemDelegate(new LineDelegate(*this));
  setUniformItemSizes(true);
}

void CBitmapButtonListBox::SetCatalogue(const CToolBarCustomizeData::Sizes& sizes) {
  // Has to be set before LineHeight() is called below, which reads it.
  m_sizes = sizes;
  setIconSize(QSize(sizes.imageWidth, sizes.imageHeight));
  // Each line is given its height again, so that the list lays itself out anew.
  const int height = LineHeight();
  for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(0, height));
  viewport()->update();
}

int CBitmapButtonListBox::LineHeight() const {
  const int text = fontMetrics().height();
  // With a 16 pixel font and a 22 pixel button this is max(18, 8 + 22) = 30. At that font the text
  // decides only for buttons lower than 10.
  return std::max(text + 2, text / 2 + m_sizes.buttonHeight);
}

QListWidgetItem* CBitmapButtonListBox::AddLine(std::uint32_t id, const QString& text, const QIcon& icon) {
  // Constructing the item with the list as its parent appends it and hands it to the list to own.
  auto* item = new QListWidgetItem(text, this);
  item->setData(kIdRole, id);
  item->setSizeHint(QSize(0, LineHeight()));
  if (!icon.isNull()) item->setIcon(icon);
  return item;
}

QRect CBitmapButtonListBox::ButtonRect(const QRect& line, const CToolBarCustomizeData::Sizes& sizes) {
  // In a 30 pixel line at 0,0 a 24 by 22 button stands at 6,4 and ends before x 30; NameLeft gives
  // 36, a quarter button further on.
  return {line.left() + sizes.buttonWidth / 4, line.top() + (line.height() - sizes.buttonHeight) / 2,
          sizes.buttonWidth, sizes.buttonHeight};
}

int CBitmapButtonListBox::NameLeft(const QRect& line, const CToolBarCustomizeData::Sizes& sizes) {
  return line.left() + sizes.buttonWidth * 3 / 2;
}

void CBitmapButtonListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  // An empty list with the focus frames the place of its first line.
  if (count() != 0 || !hasFocus()) return;
  // A scroll area's paint event is for its viewport, so the painter opens on that and not on the
  // list.
  QPainter painter(viewport());
  const QPalette& colours = palette();
  DrawDottedFrame(painter, QRect(0, 0, viewport()->width(), LineHeight()), colours.color(QPalette::Active, QPalette::Text),
                  colours.color(QPalette::Active, QPalette::Base));
}

}  // namespace taruvo
