/*
 * Lays out and paints a mail view from the header lines, the current reading pane settings and the
 * number of items in the file list. New header lines, a settings change and a resize all lead to
 * RecalcLayout, which stores the computed rectangles in m_layout and places the two child widgets
 * by them. paintEvent and the context menu read that same m_layout, so it must be current before
 * either runs. m_focusTarget remembers which child had the focus last, and focus arriving at the
 * view itself is handed on to that child. The fonts are borrowed from a shared pool and each
 * pointer is given back to it.
 */
#include "ui/reading/CLowerView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include "appcore/CommandIds.h"
#include "foundation/ui/CFontPool.h"
#include "foundation/ui/Clipboard.h"
#include "foundation/ui/FontFaces.h"
#include "foundation/ui/QtText.h"
#include "ui/hypertext/HTCtrlLogic.h"
#include "ui/onekey/OneKeyBrowsing.h"
#include "ui/reading/CTBrowserFIListCtrl.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

namespace {

const char16_t kLowerAttachedLabel[] = u"添付ファイル";
const char16_t kLowerDiskFileLabel[] = u"ディスクファイル";

// The four kinds of text differ in their normal colours only; the highlight pair is the same for
// all of them.
HTCOLOR LowerColorEntry(QRgb fg, QRgb bg, const ReadingPaneSettings& s, bool link) {
  return {fg, bg, s.colorTextHighLightFG, s.colorTextHighLightBG, link};
}

}  // namespace

// Built on first use and kept until the program ends, so fonts taken from it can outlive a single
// view.
CFontPool& CLowerView::SharedFontPool() {
  static CFontPool pool;
  return pool;
}

// ApplyDisplaySettings comes last because it uses both child widgets and ends in a layout. The
// list starts hidden, and RecalcLayout shows it once it has items.
CLowerView::CLowerView(QWidget* parent) : QWidget(parent), m_label(ToQString(kLowerAttachedLabel)) {
  setFocusPolicy(Qt::StrongFocus);
  m_text = new CTTextHTCtrl(this, this);
  m_list = new CTBrowserFIListCtrl(this, this);
  m_list->setObjectName(QString::number(kFileListId));
  m_list->setViewMode(QListView::ListMode);
  m_list->setResizeMode(QListView::Adjust);
  m_list->setWrapping(true);
  m_list->hide();
  m_labelFont = SharedFontPool().GetFont(CFontSpecifier(u"ＭＳ Ｐゴシック", 90, false, false));
  ApplyDisplaySettings(1);
}

CLowerView::~CLowerView() {
  SharedFontPool().ReleaseFont(m_headerFont);
  SharedFontPool().ReleaseFont(m_fileFont);
  SharedFontPool().ReleaseFont(m_labelFont);
}

// The number of lines goes into the layout, so the panes below the strip may move as well.
void CLowerView::SetHeaderLines(std::vector<std::u16string> lines) {
  m_headerLines = std::move(lines);
  RecalcLayout();
}

// Can be called again at any time: each font is released before its replacement is fetched. On the
// first call, from the constructor, the header and file font pointers are still null.
void CLowerView::ApplyDisplaySettings(int fontSet) {
  const ReadingPaneSettings& s = CurrentReadingPaneSettings();
  m_fontSet = fontSet;
  const HTCOLOR table[] = {
      LowerColorEntry(s.colorTextFG, s.colorTextBG, s, false),
      LowerColorEntry(s.colorTextIncludedFG, s.colorTextIncludedBG, s, false),
      LowerColorEntry(s.colorTextClickableFG, s.colorTextClickableBG, s, true),
      LowerColorEntry(s.colorTextFoundFG, s.colorTextFoundBG, s, false),
  };
  // The 4 is the number of rows in the table and must change along with it.
  m_text->SetColorTable(table, 4);
  SharedFontPool().ReleaseFont(m_headerFont);
  m_headerFont = SharedFontPool().GetFont(s.TextFont(fontSet));
  // The text control and the header strip share this one font, so the strip's line height and
  // indent below follow the text font set.
  m_text->SetTextFont(m_headerFont, s.TextSpacing(fontSet));
  // The rules reach the next text set; the shown mail is set again after a
  // settings change.
  m_text->SetBreakRules(s.noBegin, s.noEnd);
  m_text->SetWrapLimits(s.textMinCols, s.textMaxCols, s.textMarginCols);
  QPalette palette = m_list->palette();
  palette.setColor(QPalette::Base, QColor(s.colorFileBG));
  palette.setColor(QPalette::Text, QColor(s.colorFileFG));
  m_list->setPalette(palette);
  SharedFontPool().ReleaseFont(m_fileFont);
  m_fileFont = SharedFontPool().GetFont(s.fontFile);
  m_list->setFont(*m_fileFont);
  const QFontMetrics fm(*m_headerFont);
  m_lineHeight = fm.height();
  m_indent = fm.horizontalAdvance(QLatin1Char('0'));
  RecalcLayout();
}

// One layout pass: measures the largest item, computes the rectangles and moves the children.
// RecalcLayout calls it only when the list has items.
void CLowerView::PlaceOnce(LowerPaneInput& in) {
  QSize widest;
  for (int i = 0; i < m_list->count(); ++i) {
    const QRect r = m_list->visualItemRect(m_list->item(i));
    // An item that has not been laid out yet has no valid rectangle, so its size hint stands in.
    // Width and height grow separately, so the result may combine two different items.
    widest = widest.expandedTo(r.isValid() ? r.size() : m_list->sizeHintForIndex(m_list->model()->index(i, 0)));
  }
  // An item takes its grid cell (large icons), and the list's own frame and
  // spacing lie inside the bar too: one row (or column) of items fits without
  // a scroll bar.
  widest = widest.expandedTo(m_list->gridSize());
  // Counted on both sides: with a frame of 1 and a spacing of 3 this is 8, so an 80 x 60 cell asks
  // for 88 x 68.
  const int around = 2 * (m_list->frameWidth() + m_list->spacing());
  widest += QSize(around, around);
  in.widestItem = widest;
  // isVisible is also false while the window around the list is not shown, so the provisional size
  // below is used then too.
  in.listSize = m_list->isVisible() ? m_list->size() : QSize();
  if (in.listSize.isEmpty()) {
    // Placed provisionally: along the bar's edge, one item deep.
    in.listSize = in.barRight ? QSize(widest.width(), in.client.height()) : QSize(in.client.width(), widest.height());
  }
  m_layout = ComputeLowerPaneLayout(in);
  m_text->setGeometry(m_layout.text);
  if (m_layout.listVisible) m_list->setGeometry(m_layout.list);
}

// With items the list is placed twice, since the item rectangles depend on the list's size and the
// bar's size depends on the items.
void CLowerView::RecalcLayout() {
  const ReadingPaneSettings& s = CurrentReadingPaneSettings();
  update();
  LowerPaneInput in;
  in.client = rect();
  in.headerLines = static_cast<int>(m_headerLines.size());
  in.headerLineHeight = m_lineHeight;
  in.itemCount = m_list->count();
  in.barRight = s.iconHorizontal;
  in.cxFIList = s.cxFIList;
  in.cyFIList = s.cyFIList;
  in.frameWidth = in.frameHeight = kFrameSize;
  // Without items the bar goes away. The focus is looked up before hide(), because hiding a widget
  // takes the focus from it, and is then passed to the text.
  if (in.itemCount == 0) {
    m_layout = ComputeLowerPaneLayout(in);
    const bool listHadFocus = m_list->hasFocus();
    m_list->hide();
    m_text->setGeometry(m_layout.text);
    if (listHadFocus) m_text->setFocus();
    return;
  }
  // SetDiskFileMode only stores its flag; the label changes here, at the next layout with items.
  m_label = ToQString(m_diskFiles ? kLowerDiskFileLabel : kLowerAttachedLabel);
  const QFontMetrics fm(*m_labelFont);
  const QSize text = fm.size(Qt::TextSingleLine, m_label);
  // Leaves room around the label: a text of 80 x 12 gets a box of 100 x 24.
  in.label = QSize(text.width() + text.width() / 4, text.height() * 2);
  const int icon = s.smallIcon > 0 ? 16 : 32;
  m_list->setIconSize(QSize(icon, icon));
  m_list->setViewMode(s.smallIcon > 0 ? QListView::ListMode : QListView::IconMode);
  m_list->setFlow(s.iconHorizontal ? QListView::TopToBottom : QListView::LeftToRight);
  m_list->setWrapping(true);
  m_list->Arrange();
  // The first pass gives the list a size, the items are then laid out within it, and the second
  // pass measures them as they really fall.
  PlaceOnce(in);
  m_list->show();
  m_list->doItemsLayout();
  PlaceOnce(in);
}

void CLowerView::resizeEvent(QResizeEvent*) { RecalcLayout(); }

// Draws only what the children do not cover: the header strip and, when the list is visible, the
// dividing band and the label.
void CLowerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = QApplication::palette();
  if (m_layout.stripHeight > 0) {
    // The strip's last pixel row is left for the dark line: with a height of 33, rows 0 to 31 are
    // filled and row 32 is the line.
    painter.fillRect(QRect(0, 0, width(), m_layout.stripHeight - 1), pal.color(QPalette::Button));
    painter.fillRect(QRect(0, m_layout.stripHeight - 1, width(), 1), pal.color(QPalette::Dark));
    painter.setFont(*m_headerFont);
    painter.setPen(pal.color(QPalette::ButtonText));
    const QFontMetrics fm(*m_headerFont);
    for (size_t i = 0; i < m_headerLines.size(); ++i) {
      // drawText takes the baseline, hence the ascent: with a line height of 16 and an ascent of
      // 13, the second line is drawn at y = 29.
      painter.drawText(QPoint(m_indent, static_cast<int>(i) * m_lineHeight + fm.ascent()), ToQString(m_headerLines[i]));
    }
  }
  if (!m_layout.listVisible) return;
  const QRect band = m_layout.orientation == 1
                         ? QRect(m_layout.bandX, m_layout.text.top(), kFrameSize, m_layout.text.height())
                         : QRect(0, m_layout.bandY, width(), kFrameSize);
  painter.fillRect(band, pal.color(QPalette::Button));
  painter.setPen(pal.color(QPalette::Light));
  // Light on the left or top edge and dark on the opposite one make the band look raised.
  painter.drawLine(band.topLeft(), m_layout.orientation == 1 ? band.bottomLeft() : band.topRight());
  painter.setPen(pal.color(QPalette::Dark));
  painter.drawLine(band.bottomRight(), m_layout.orientation == 1 ? band.topRight() : band.bottomLeft());
  painter.fillRect(m_layout.label, pal.color(QPalette::Button));
  painter.setFont(*m_labelFont);
  painter.setPen(pal.color(QPalette::ButtonText));
  painter.drawText(m_layout.label, Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

// Moves the focus only if it is already inside this view; otherwise the choice waits for
// focusInEvent. Values other than 1 mean the text, which also gets the focus when the list is
// hidden.
void CLowerView::SetFocusTarget(int target) {
  m_focusTarget = target == 1 ? 1 : 0;
  if (isAncestorOf(QApplication::focusWidget()) || hasFocus()) {
    if (m_focusTarget == 1 && m_list->isVisible()) m_list->setFocus();
    else m_text->setFocus();
  }
}

void CLowerView::NoteChildFocus(QWidget* child) { m_focusTarget = child == m_list ? 1 : 0; }

void CLowerView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (m_focusTarget == 1 && m_list->isVisible()) m_list->setFocus();
  else m_text->setFocus();
}

bool CLowerView::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }

void CLowerView::NoteFileListFocus() { NoteChildFocus(m_list); }

bool CLowerView::FileListWheel(QWheelEvent* event) {
  return CurrentOneKeyBrowsing().RunForWheel(event->angleDelta().y(), OneKeyModifiersOf(event->modifiers()));
}

bool CLowerView::HostWheel(QWheelEvent*) { return false; }

// Only the first three lines get an item of their own. Two header lines give four items; no header
// lines leave just the last one.
std::vector<std::pair<int, QString>> CLowerView::CopyMenuItems() const {
  const size_t n = m_headerLines.size();
  std::vector<std::pair<int, QString>> items;
  if (n >= 1) items.emplace_back(kCmdCopyHeaderLine1, QStringLiteral("1行目をコピー(&1)"));
  if (n >= 2) items.emplace_back(kCmdCopyHeaderLine2, QStringLiteral("2行目をコピー(&2)"));
  if (n >= 3) items.emplace_back(kCmdCopyHeaderLine3, QStringLiteral("3行目をコピー(&3)"));
  if (n >= 1) items.emplace_back(kCmdCopyHeaderLines, QStringLiteral("すべてをコピー(&C)"));
  items.emplace_back(kCmdCopyHeaderAndText, QStringLiteral("下のテキストもすべてコピー(&A)"));
  return items;
}

QAction* CLowerView::RunPopup(QMenu& menu, QPoint point) { return menu.exec(point); }

void CLowerView::contextMenuEvent(QContextMenuEvent* event) {
  // Only the header strip has this menu.
  if (event->pos().y() >= m_layout.stripHeight) return;
  QMenu menu(this);
  for (const auto& [id, text] : CopyMenuItems()) menu.addAction(text)->setData(id);
  // Closing the menu without a choice gives null, and nothing is copied.
  if (QAction* chosen = RunPopup(menu, event->globalPos())) RunCopyCommand(chosen->data().toInt());
}

// Returns false, leaving the clipboard as it was, for an unknown id or a line that does not exist.
bool CLowerView::RunCopyCommand(int id) {
  std::u16string text;
  switch (id) {
    case kCmdCopyHeaderLine1:
    case kCmdCopyHeaderLine2:
    case kCmdCopyHeaderLine3: {
      // Relies on the three line ids being consecutive: the second one gives index 1, which is
      // refused when there is only one header line.
      const size_t i = static_cast<size_t>(id - static_cast<int>(kCmdCopyHeaderLine1));
      if (i >= m_headerLines.size()) return false;
      text = m_headerLines[i];
      break;
    }
    case kCmdCopyHeaderLines:
    case kCmdCopyHeaderAndText:
      // Clipboard text ends its lines with LF here.
      for (const std::u16string& line : m_headerLines) text += line + u'\n';
      // The last header line already ended with LF, so the mail text starts on a line of its own.
      if (id == static_cast<int>(kCmdCopyHeaderAndText)) text += WithLfLineEnds(m_text->Logic().Text().Text());
      break;
    default:
      return false;
  }
  SetClipboardText(text);
  return true;
}

}  // namespace taruvo
