// The editor view: settings, geometry, scrolling, painting, status texts and
// the menu commands.
#include "editor/ui/CLurEditView.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "codec/linebreak/LinkRuns.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Shows the lines a CTediEditor holds and turns its caret, selection and scroll position into
// pixels, status texts and menu states. The editor owns the text and the first visible line and
// column; the view adds a measurer, a font height and a line pitch, which ApplySettings must set
// before anything is measured or painted. Edits and caret moves made through the view end in
// Changed, which copies the editor's scroll position to the bars, repaints and emits
// statusChanged. Moving a bar goes the other way, through scrollContentsBy. HitTest and PointOf
// convert between viewport points and text positions and must stay inverse to each other.
CLurEditView::CLurEditView(const EditorSettings& settings, const CTediKeyCustomizeList* keyMap, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_settings(settings),
      m_host(this),
      m_editor(std::make_unique<CTediEditor>(settings, &m_host)),
      m_keyMap(keyMap) {
  // Without a caller's key map the view builds and owns one, so m_keyMap can be dereferenced
  // everywhere without a check.
  if (m_keyMap == nullptr) {
    m_defaultKeys = CTediKeyCustomizeList::MakeDefault();
    m_keyMap = m_defaultKeys.get();
  }
  m_host.onTextChanged = [this] { emit textChanged(); };
  // Recorded before the first ApplySettings call, so that call sees no change in the link settings
  // and skips the refresh of the runs.
  m_linksClickable = m_settings.clickable;
  m_linkKinds = m_settings.linkKinds;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  // Moves must arrive with no button down too, because mouseMoveEvent picks the cursor shape while
  // hovering.
  viewport()->setMouseTracking(true);
  setAcceptDrops(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EditViewSettings defaults;
  defaults.font = font();
  // Creates the measurer and the pitch. CharWidth dereferences the measurer, so the constructor
  // may not end without this call.
  ApplySettings(defaults);
}

// Members are destroyed in reverse order of declaration, so the measurer goes before the editor.
// Clearing the editor's pointer first keeps it from holding a freed measurer while it is torn
// down.
CLurEditView::~CLurEditView() { m_editor->SetViewMeasurer(nullptr); }

// A null map is ignored and the current one stays, which keeps m_keyMap non-null for the key
// handlers.
void CLurEditView::SetKeyMap(const CTediKeyCustomizeList* keyMap) {
  if (keyMap != nullptr) m_keyMap = keyMap;
}

void CLurEditView::ApplySettings(const EditViewSettings& settings) {
  m_view = settings;
  m_host.addExt = m_view.addExt;
  m_host.clickedEMailAddress = m_view.clickedEMailAddress;
  m_host.showOpenErrors = m_view.showOpenErrors;
  // Links switched on or off, or of other kinds, are found again in every
  // line (and in the lines undo keeps).
  if (m_settings.clickable != m_linksClickable || m_settings.linkKinds != m_linkKinds) {
    m_editor->Data().RefreshLinkRuns();
    m_linksClickable = m_settings.clickable;
    m_linkKinds = m_settings.linkKinds;
  }
  // The assignment frees the previous measurer, which the editor still points to. The new one must
  // be handed over at once, before anything measures text.
  m_measurer = std::make_unique<FontTextMeasurer>(m_view.font);
  m_editor->SetViewMeasurer(m_measurer.get());
  m_fontHeight = std::max(1, m_measurer->Metrics().height());
  // Spacing is extra height in font heights, limited to 0-3: a height of 20 with spacing 0.5 gives
  // (0.5 + 1.0) * 20 = 30, and spacing 5 gives 80. The lower bound of 1 matters because the pitch
  // is a divisor in the geometry, hit testing and painting.
  m_pitch = std::max(1, static_cast<int>((std::clamp(m_view.spacing, 0.0, 3.0) + 1.0) * m_fontHeight));
  setFont(m_view.font);
  // Must follow the new measurer and pitch, since the counts of visible lines and columns are
  // computed from both.
  UpdateGeometry();
  Changed();
}

bool CLurEditView::SetText(std::u16string_view text) {
  const bool whole = m_editor->SetText(text);
  Changed();
  return whole;
}

void CLurEditView::SetCaretToBody(bool afterHeaders) {
  CTediData& data = m_editor->Data();
  int32_t line = 0;
  if (afterHeaders) {
    line = data.GetHeaderLineCount();
    if (line < data.LineCount() && data.GetLineText(line).empty()) ++line;
  }
  m_editor->SetCaret(line, 0, false);
  Changed();
}

// Counts whole rows only: a viewport 410 high with a pitch of 20 has 20 lines. One column is taken
// off for the left margin, so a width of 810 with 10-pixel characters gives 81 - 1 = 80. Both
// counts are kept at 1 or more for tiny windows.
void CLurEditView::UpdateGeometry() {
  const int lines = std::max(1, viewport()->height() / m_pitch);
  m_editor->SetVisibleLines(lines);
  m_editor->SetVisibleColumns(std::max(1, viewport()->width() / CharWidth() - 1));
  // A text that fits entirely is shown from its first line, so enlarging the window leaves no
  // lines hidden above.
  if (m_editor->Data().LineCount() <= lines) m_editor->SetFirstLine(0);
  SyncScrollBars();
}

void CLurEditView::SyncScrollBars() {
  // Setting a range or value can call scrollContentsBy, which reads both bars. Without this flag,
  // a change to the vertical bar would write the horizontal bar's old value into the editor before
  // it is updated below.
  m_syncing = true;
  // The range ends at the line count, not at the count less a page, so the text can be scrolled
  // until its end reaches the top.
  verticalScrollBar()->setRange(0, m_editor->Data().LineCount());
  verticalScrollBar()->setPageStep(m_editor->VisibleLines());
  verticalScrollBar()->setValue(m_editor->FirstLine());
  horizontalScrollBar()->setRange(0, 1024);
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() / CharWidth()));
  horizontalScrollBar()->setValue(m_editor->FirstColumn());
  m_syncing = false;
}

// The bars count lines and columns, not pixels, so the pixel deltas are ignored and the whole
// viewport is repainted.
void CLurEditView::scrollContentsBy(int, int) {
  if (m_syncing) return;
  m_editor->SetFirstLine(verticalScrollBar()->value());
  m_editor->SetFirstColumn(horizontalScrollBar()->value());
  viewport()->update();
}

void CLurEditView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateGeometry();
}

// The common last step after an edit, caret move or scroll. The input method is told only while
// the view has focus, so that its candidate window and surrounding text follow the caret.
void CLurEditView::Changed() {
  SyncScrollBars();
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText |
                                                         Qt::ImCursorPosition | Qt::ImAnchorPosition);
  emit statusChanged();
}

TediPosition CLurEditView::HitTest(QPoint point, bool allowMargin, int32_t* charIndex) const {
  if (charIndex != nullptr) *charIndex = 0;
  const int32_t count = m_editor->Data().LineCount();
  // Rounds rows above the viewport away from zero: with a pitch of 20, y = -1 gives -1 and y = -21
  // gives -2. Plain division would turn -1 into row 0, and dragging just above the top would not
  // reach the previous line.
  const int32_t row = point.y() < 0 ? -((-point.y() + m_pitch - 1) / m_pitch) : point.y() / m_pitch;
  // The line count itself is a possible result, standing for the place after the last line.
  // Callers must check it before they read a line.
  const int32_t line = std::clamp(m_editor->FirstLine() + row, 0, count);
  // Undoes the offset PointOf adds. With nothing scrolled and 10-pixel characters, point 35
  // becomes text x 25, the margin having been taken off.
  const int32_t x = point.x() + (m_editor->FirstColumn() - 1) * CharWidth();
  if (line >= count || (point.x() < CharWidth() && !allowMargin) || x < 0) return {line, 0};
  const int32_t column = m_editor->HitColumn(line, x, charIndex);
  return {line, column};
}

// The result may lie outside the viewport, even at negative coordinates, when the position is
// scrolled away; paintEvent relies on this to hide the caret.
QPoint CLurEditView::PointOf(TediPosition position) const {
  const int x = (1 - m_editor->FirstColumn()) * CharWidth() + m_editor->CaretX(position.line, position.column);
  return {x, (position.line - m_editor->FirstLine()) * m_pitch};
}

QString CLurEditView::LineStatus() const { return QString::number(m_editor->Caret().line + 1) + ToQString(u"行"); }

QString CLurEditView::ColumnStatus() const {
  const TediPosition caret = m_editor->Caret();
  const int width = CharWidth();
  // The column is counted in character cells, not characters: the caret's pixel offset is rounded
  // up to cells and made one-based. With 10-pixel cells, offset 0 gives 1, 20 gives 3 and 25 gives
  // 4.
  const int column = (m_editor->CaretX(caret.line, caret.column) + width - 1) / width + 1;
  return QString::number(column) + ToQString(u"列");
}

QString CLurEditView::TotalStatus() const {
  return ToQString(u"全") + QString::number(m_editor->Data().LineCount()) + ToQString(u"行");
}

QString CLurEditView::CheckStatus() const {
  const TediPosition caret = m_editor->Caret();
  const CTediData& data = m_editor->Data();
  if (caret.line >= data.LineCount()) return {};
  const int32_t length = data.Line(caret.line).Length();
  // Looks back from the caret to the start of the line, so one marked character anywhere before
  // the caret raises the warning. The column is limited to the line length to keep the index in
  // range.
  for (int32_t i = std::min(caret.column, length) - 1; i >= 0; --i) {
    if (m_editor->IsMarked(caret.line, i)) return ToQString(kJisWarning);
  }
  return {};
}

void CLurEditView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(m_view.font);
  const QRect clip = event->rect();
  const int firstRow = std::max(0, clip.top() / m_pitch);
  // Only rows touching the damaged area are drawn: with a pitch of 20, a clip from 45 to 99 covers
  // rows 2 to 4.
  const int lastRow = clip.bottom() / m_pitch;
  for (int row = firstRow; row <= lastRow; ++row) PaintLine(painter, m_editor->FirstLine() + row, row * m_pitch);
  painter.fillRect(QRect(0, clip.top(), CharWidth(), clip.height()), m_view.background);
  const TediPosition caret = m_editor->Caret();
  const QPoint at = PointOf(caret);
  // The preedit is not part of the text. It is painted over whatever follows the caret, on its own
  // background, and underlined along its bottom pixel row.
  if (!m_preedit.isEmpty()) {
    const int width = painter.fontMetrics().horizontalAdvance(m_preedit);
    painter.fillRect(QRect(at.x(), at.y(), width, m_fontHeight), m_view.background);
    painter.setPen(m_view.text);
    painter.drawText(QRect(at.x(), at.y(), width, m_fontHeight), Qt::AlignLeft | Qt::AlignVCenter, m_preedit);
    painter.drawLine(at.x(), at.y() + m_fontHeight - 1, at.x() + width, at.y() + m_fontHeight - 1);
  }
  // A caret scrolled off to the left would fall in the margin or beyond, and is not drawn.
  if (hasFocus() && at.x() >= CharWidth() - 1) {
    const int preeditX = painter.fontMetrics().horizontalAdvance(m_preedit.left(m_preeditCursor));
    painter.fillRect(QRect(at.x() + preeditX, at.y(), 2, m_fontHeight), m_view.text);
  }
}

void CLurEditView::PaintLine(QPainter& painter, int32_t line, int y) {
  const int width = viewport()->width();
  // Clears the full pitch, spacing included, before the end-of-text check, so rows below the last
  // line are blanked too.
  painter.fillRect(QRect(0, y, width, m_pitch), m_view.background);
  const CTediData& data = m_editor->Data();
  if (line >= data.LineCount()) return;
  const CTediLineData& lineData = data.Line(line);
  const std::u16string_view text = lineData.Text();
  const std::vector<int32_t> widths = m_editor->MeasureLine(line);
  const bool quoted = !m_editor->QuoteMark().empty() && text.starts_with(m_editor->QuoteMark());
  int x = (1 - m_editor->FirstColumn()) * CharWidth();
  // Keeps horizontally scrolled text out of the margin. The clip is lifted again at the end, or
  // the next row's background could not fill its margin.
  painter.setClipRect(QRect(CharWidth(), y, width, m_pitch));
  // Units flagged as continuations are drawn together with the unit before them. If unit 5
  // continues unit 4, next becomes 6 and the two are one piece, whose width is read at index 4.
  for (int32_t i = 0; i < lineData.Length();) {
    int32_t next = i + 1;
    while (next < lineData.Length() && lineData.IsContinuationAt(next)) ++next;
    const int w = widths[static_cast<size_t>(i)];
    // Pieces outside the viewport are not drawn, but x still advances so that later ones land in
    // the right place.
    if (x + w >= 0 && x < width) {
      // Later choices override earlier ones: quoted, then link, then marked, then selected. A
      // link's underline survives these overrides and takes the final text color.
      QColor color = quoted ? m_view.quoted : m_view.text;
      QColor back = quoted ? m_view.quotedBackground : m_view.background;
      bool underline = false;
      if (m_settings.clickable) {
        for (const TediLinkRun& run : lineData.LinkRuns()) {
          // Runs are half-open: start 5 with length 3 covers units 5, 6 and 7.
          if (i < run.start || i >= run.start + run.length) continue;
          color = m_view.link, back = m_view.linkBackground, underline = true;
        }
      }
      if (m_editor->IsMarked(line, i)) color = m_view.marked, back = m_view.markedBackground;
      if (m_editor->IsInSelection(line, i)) color = m_view.selectionText, back = m_view.selectionBackground;
      if (back != m_view.background) painter.fillRect(QRect(x, y, w, m_fontHeight), back);
      if (text[static_cast<size_t>(i)] != u'\t') {
        painter.setPen(color);
        // The rectangle is twice the measured width so that a glyph wider than its cell is not cut
        // off, and at least 2 pixels wide for a piece measured as zero.
        painter.drawText(QRect(x, y, std::max(w, 1) * 2, m_fontHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         ToQString(text.substr(static_cast<size_t>(i), static_cast<size_t>(next - i))));
      }
      if (underline) painter.fillRect(QRect(x, y + m_fontHeight - 1, w, 1), color);
    }
    x += w;
    i = next;
  }
  // A line that continues into the next has no line end of its own, so it gets no newline mark.
  if (m_view.showNewline && !lineData.IsContinued() && x < width) {
    // The index just past the last character stands for the line end in the selection test.
    const bool selected = m_editor->IsInSelection(line, lineData.Length());
    const int w = CharWidth(), h = m_fontHeight;
    painter.fillRect(QRect(x, y, w, h), selected ? m_view.selectionBackground : m_view.background);
    // The mark is halfway between text and background: black on white gives 127 in each channel, a
    // mid grey.
    QColor mark = selected ? m_view.selectionText
                           : QColor((m_view.text.red() + m_view.background.red()) / 2,
                                    (m_view.text.green() + m_view.background.green()) / 2,
                                    (m_view.text.blue() + m_view.background.blue()) / 2);
    painter.setPen(mark);
    painter.drawLine(x + w / 2, y + h / 6, x + w / 2, y + 5 * h / 6);
    painter.drawLine(x + w / 3, y + h / 2, x + w / 2, y + 5 * h / 6);
    painter.drawLine(x + 2 * w / 3, y + h / 2, x + w / 2, y + 5 * h / 6);
  }
  painter.setClipping(false);
}

bool CLurEditView::IsMenuCommandEnabled(int id) const {
  std::u16string link;
  const TediPosition caret = m_editor->Caret();
  switch (id) {
    case editmenu::kUndo: return m_editor->Data().History().CanUndo();
    case editmenu::kRedo: return m_editor->Data().History().CanRedo();
    case editmenu::kCut:
    case editmenu::kCopy:
    case editmenu::kDelete: return m_editor->HasSelection();
    case editmenu::kPasteQuoted: return !m_editor->QuoteMark().empty();
    case editmenu::kCopyLink:
    case editmenu::kOpenLink:
    case editmenu::kMailTo:
    case editmenu::kRidoZed: return m_editor->LinkAt(caret.line, caret.column, true, link);
    // Everything else, paste included, is offered without looking at the clipboard or the text.
    default: return true;
  }
}

void CLurEditView::RunMenuCommand(int id) {
  // Pending characters go in first, so the command acts on the text the user has typed and undo
  // sees them as an earlier step.
  FlushTypedText();
  CTediEditor& editor = *m_editor;
  switch (id) {
    case editmenu::kUndo: editor.UndoAction(); break;
    case editmenu::kRedo: editor.RedoAction(); break;
    case editmenu::kFormMode: editor.SetFormMode(!editor.FormMode()); break;
    case editmenu::kCopyLink: editor.CopyLinkAtCaret(); break;
    case editmenu::kOpenLink: editor.OpenLinkAtCaret(0); break;
    case editmenu::kMailTo: editor.OpenLinkAtCaret(1); break;
    case editmenu::kRidoZed: editor.OpenLinkAtCaret(2); break;
    case editmenu::kSelectAll: editor.SelectAll(); break;
    // These commands run between BeginUndoAction and EndUndoAction so that each is undone in one
    // step; undo, redo and the others above stay outside that bracket.
    default: {
      editor.BeginUndoAction();
      switch (id) {
        case editmenu::kCut: editor.CutSelection(); break;
        case editmenu::kCopy: editor.CopySelection(); break;
        case editmenu::kPaste: editor.PasteClipboard(); break;
        case editmenu::kDelete: editor.DeleteAtCaret(); break;
        case editmenu::kPasteQuoted: editor.PasteQuoted(); break;
        case editmenu::kPasteFile: editor.PasteTextFile(); break;
        case editmenu::kFormat: editor.FormatParagraphs(); break;
        // Ids the editor has no method for, such as the reservation commands in the context menu,
        // are passed on to the host.
        default: m_host.PostCommand(id); break;
      }
      editor.EndUndoAction();
    }
  }
  Changed();
}

std::unique_ptr<QMenu> CLurEditView::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  auto add = [&](int id, std::u16string_view label) {
    if (id == 0) {
      menu->addSeparator();
      return;
    }
    QAction* action = menu->addAction(ToQString(label));
    action->setObjectName(QString::number(id));
    // Enabled and checked states are taken once, while the menu is built, so a menu must be made
    // anew each time it is shown.
    action->setEnabled(IsMenuCommandEnabled(id));
    if (id == editmenu::kFormMode) action->setCheckable(true), action->setChecked(m_editor->FormMode());
    connect(action, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
  };
  std::u16string link;
  const TediPosition caret = m_editor->Caret();
  // The link is looked up at the caret, not at the mouse. This works because mousePressEvent has
  // already moved the caret onto a right-clicked link.
  if (!m_editor->HasSelection() && m_settings.clickable && m_view.rightClick != 0 &&
      m_editor->LinkAt(caret.line, caret.column, true, link)) {
    if (ClassifyLink(link) == kLinkMailAddress) {
      add(editmenu::kMailTo, u"メール送信");
      add(editmenu::kRidoZed, u"Rid'o Zed");
    } else {
      add(editmenu::kOpenLink, u"開く");
    }
    add(editmenu::kCopyLink, u"ハイパーリンクのコピー");
    return menu;
  }
  // The shared context menu; 0 is a separator. An item the main menu holds
  // carries the main menu's label.
  static constexpr std::pair<int, std::u16string_view> kItems[] = {
      {editmenu::kUndo, u"元に戻す(&U)"},
      {editmenu::kRedo, u"やり直し(&R)"},
      {0, u""},
      {editmenu::kCut, u"切り取り(&T)"},
      {editmenu::kCopy, u"コピー(&C)"},
      {editmenu::kPaste, u"貼り付け(&P)"},
      {editmenu::kDelete, u"削除(&D)"},
      {0, u""},
      {editmenu::kSelectAll, u"すべてを選択(&A)"},
      {editmenu::kPasteQuoted, u"引用符つき貼り付け(&Q)"},
      {editmenu::kPasteFile, u"ファイル貼り付け(&F)..."},
      {editmenu::kFormat, u"整形(&W)"},
      {editmenu::kFormMode, u"自動整形(&V)"},
      {0, u""},
      {editcmd::kPostReserve, u"予約(&S)"},
      {editcmd::kPostCancelReservation, u"予約キャンセル(&K)"},
      {editcmd::kPostCancelEditing, u"編集キャンセル(&E)"},
      {editcmd::kPostAttachedFiles, u"添付ファイル(&A)..."},
      {0, u""},
      {editcmd::kPostReservationOrigin, u"予約元のウィンドウ/アーティクル(&Z)"},
      {editmenu::kEditorSettings, u"内蔵エディタ設定(&E)..."},
  };
  for (const auto& [id, label] : kItems) add(id, label);
  return menu;
}

}  // namespace taruvo
