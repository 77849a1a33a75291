// The title view: rows from the store, their texts and marks, and showing
// an article in the lower pane.
#include "ui/mailwindow/CTTitleView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "codec/decode/CMailTextDecoder.h"
#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CXXFile.h"
#include "foundation/ui/CFontPool.h"
#include "foundation/ui/ContextMenus.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/MAILADDATA.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfo.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/TitleRows.h"
#include "ui/attachments/AttachmentExtraction.h"
#include "ui/hypertext/FontAdvanceCache.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/hypertext/StringSearchers.h"
#include "ui/mailwindow/BrowseHistoryRecorder.h"
#include "ui/mailwindow/TitleViewFrame.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/marks/CTArticleMark.h"
#include "ui/reading/CLowerView.h"
#include "ui/reading/CTBrowserFIListCtrl.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {
namespace {

// Bits of MAILADDATA::flags that this view tests or sets itself: ShowArticle uses the text, unread
// and attachment bits, SaveSelectionToStore the selected bit.
constexpr uint32_t kFlagHasText = 0x1;
constexpr uint32_t kFlagUnread = 0x40;
constexpr uint32_t kFlagSelected = 0x1000;
constexpr uint32_t kFlagHasAttachments = 0x10000;
constexpr uint32_t kFlagAttachmentsKnown = 0x100000;
constexpr int kTitleTextWidth = 512;

// The one mark drawer every title view shares.
CTArticleMark& TitleMarks() {
  // Built at the first call and then shared, so each view loads the size for its own font into
  // this same object.
  static CTArticleMark marks;
  return marks;
}

// The data pointer carries the article id as a plain number, put there by FillRows. It points at
// nothing and must not be dereferenced.
uint32_t IdOf(const TRCTRLITEM& item) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item.data)); }

// Cuts at CR, LF or CR LF, the pair counting as one break. "a\r\n\r\nb" gives "a", "" and "b"; a
// break at the very end adds no empty line, so "a\n" gives just "a".
std::vector<std::u16string> SplitTitleTextLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of(u"\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    // Two characters go only when a CR is directly followed by LF; the size test keeps the
    // look-ahead inside the text when the CR is its last character.
    text.remove_prefix(end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1));
  }
  return lines;
}

}  // namespace

// From here on the document can call this view, so the document has to outlive it. The filter on
// the control's viewport lets eventFilter wrap each paint in a lock of the store.
CTTitleView::CTTitleView(CTTitleDoc& doc, TitleViewFrame* frame, CLowerView* lower, std::filesystem::path dataFolder,
                         QWidget* parent)
    : CTrView(parent), m_doc(doc), m_frame(frame), m_lower(lower), m_dataFolder(dataFolder), m_work(std::move(dataFolder)) {
  m_doc.AddView(this);
  Ctrl().viewport()->installEventFilter(this);
}

// The selection is saved first, while the rows and the document are still there; then the view
// leaves the document's list so that no later change reaches it. The font released is the one
// ApplyDisplaySettings took from the shared pool.
CTTitleView::~CTTitleView() {
  SaveSelectionToStore();
  m_doc.RemoveView(this);
  CLowerView::SharedFontPool().ReleaseFont(m_titleFont);
}

uint32_t CTTitleView::GetCtrlStyle(uint32_t style) { return style | TRCS_LIST; }

// The view mode is read from the store before anything else, because FillRows writes m_viewMode
// back into it. Settings come next and the rows last. Until the end m_history stays unset, which
// keeps OnStoreChanged from rebuilding a list that is not set up yet.
void CTTitleView::OnInitialUpdate() {
  const CRoomInfo* room = m_doc.Room();
  if (room) m_fontStyle = static_cast<int>(room->textFontStyle);
  CProgressionDisplay progress((room ? room->ShownName() : std::u16string()) + u" 表示準備中", 0, 10, true);
  if (CMailArticleData* store = m_doc.LockStore(false)) {
    // A stored mode other than kThreadMode is taken as flat.
    m_viewMode = store->GetViewMode() == kThreadMode ? kThreadMode : kFlatMode;
    m_doc.UnlockStore(0);
  }
  const MailWindowSettings& s = CurrentMailWindowSettings();
  if (m_frame) m_frame->SetPaneFocus(s.focusText || s.initFocusText ? 3 : 2);
  if (m_lower) m_lower->ApplyDisplaySettings(m_fontStyle);
  ApplyDisplaySettings();
  int32_t first = 0, last = -1;
  int32_t cursor = -1;
  if (CMailArticleData* store = m_doc.LockStore(false)) {
    FillRows(*store, first, last);
    // The cursor is read under the same lock as the rows, so that both describe one state of the
    // store.
    cursor = static_cast<int32_t>(store->Index().position);
    m_doc.UnlockStore(0);
  }
  Ctrl().SetItems(&m_items, kTitleTextWidth, first, last);
  // A stored position beyond the rows is ignored: with 50 rows, position 50 restores nothing.
  if (cursor >= 0 && cursor < Ctrl().GetRowCount()) {
    // Only the cursor comes back: the text pane stays empty until a row is
    // chosen (with ForceShowText the cursor's move has shown its article).
    Ctrl().SetCurrentAndAnchor(cursor, cursor);
    Ctrl().Logic().EnsureCurrentVisible();
  }
  update();
  // Now store changes are followed, chosen mails enter the browse history and shown ones may be
  // marked read.
  m_history = true;
}

// The caller holds the store's lock. m_items and m_order are filled together and run parallel by
// row, which RecordOfRow counts on. The control works on m_items through a pointer, so both
// callers hand the list over again with SetItems afterwards.
void CTTitleView::FillRows(CMailArticleData& store, int32_t& first, int32_t& last) {
  store.SetViewMode(m_viewMode);
  std::vector<DisplayRow> rows;
  (void)store.GetDisplayItems(m_viewMode, rows, first, last);
  // Filled in place: a room of 100,000 articles makes no second copy.
  m_items.Reset(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    TRCTRLITEM& item = m_items[i];
    item.data = reinterpret_cast<void*>(static_cast<uintptr_t>(rows[i].id));
    item.level = rows[i].level;
    item.flags = rows[i].selected ? TRIF_SELECTED : 0;
  }
  store.GetDisplayOrder(m_viewMode, m_order);
  // An empty range comes back as -1, -1: the callers' starting values 0 and -1, if left as they
  // are, end up so.
  if (first > last) first = -1, last = -1;
}

// Runs at the first update and again after settings change. The font comes first, as the mark
// size, the row layout and the width of the row texts follow from it. A later run also rebuilds
// the rows when the threads are gone, and lays the open mail out again.
void CTTitleView::ApplyDisplaySettings() {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  CFontPool& pool = CLowerView::SharedFontPool();
  const QFont* previous = m_titleFont;
  // The new font is taken before the old one is released, so the old one is still held while the
  // pool looks the new one up.
  m_titleFont = pool.GetFont(s.fontTitle);
  pool.ReleaseFont(previous);
  const QFont font = m_titleFont ? *m_titleFont : QFont();
  const QSize cell = TitleMarks().LoadForFontHeight(QFontMetrics(font).height());
  Ctrl().SetMarkIconLayout(cell, static_cast<int>(s.marks.size()));
  Ctrl().SetFonts(font, nullptr);
  // In characters of the title font: the markers, then each column's width
  // and one for the gap.
  std::vector<int> stops{3};
  // The stops are widths, not running positions: columns of 12 and 30 characters give 3, 13 and
  // 31.
  for (const int32_t kind : s.columns.kinds) stops.push_back(s.columns.WidthOf(kind) + 1);
  Ctrl().SetTabStops(stops);
  // A store whose threads are no longer whole gives its own view mode
  // again; the first update fills the rows itself.
  if (m_viewMode != kThreadMode && m_history && StoreLacksThreads()) {
    if (CMailArticleData* store = m_doc.LockStore(false)) {
      // Read before RebuildRows, which writes m_viewMode into the store twice, when it saves the
      // selection and when it fills the rows; the store's own choice would be lost.
      m_viewMode = store->GetViewMode() == kThreadMode ? kThreadMode : kFlatMode;
      m_doc.UnlockStore(0);
    }
    RebuildRows();
  } else {
    // RebuildRows gives the control a new list; without it the rows stay, and just their cached
    // texts, made with the old font and columns, have to go.
    Ctrl().ResetTextCache();
  }
  TrColors colors;
  colors.text = QColor(s.colorTitleFG);
  colors.selectedText = QColor(s.colorTitleHighLightFG);
  colors.background = QColor(s.colorTitleBG);
  colors.selectedBackground = QColor(s.colorTitleHighLightBG);
  colors.line = colors.selectedLine = QColor(s.colorTitleTreeFG);
  Ctrl().SetColors(colors);
  ApplyListStyle();
  Ctrl().RepaintAll();
  // The open mail is laid out again with the new fonts, break rules, wrap
  // limits, links and encoded-text choice, not only the next one shown.
  ShowShownAgain();
  if (m_frame) m_frame->SetPaneFocus(5);
  // With focusColorParent the selection keeps its active colour while the focus is anywhere inside
  // the frame, otherwise only while the list itself has it.
  const bool active = CurrentMailWindowSettings().focusColorParent ? (m_frame && m_frame->FocusInside())
                                                                   : Ctrl().hasFocus();
  Ctrl().SetSelectionActive(active);
}

// A refused lock answers false, so a store that another document is changing does not set off a
// rebuild.
bool CTTitleView::StoreLacksThreads() {
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return false;
  const bool lacks = !store->IsThreadDataValid();
  m_doc.UnlockStore(0);
  return lacks;
}

void CTTitleView::ShowShownAgain() {
  // Shown again, not chosen: nothing goes into the browse history.
  const bool history = std::exchange(m_history, false);
  ShowArticleById(m_shownId, false);
  m_history = history;
}

// Depends on m_viewMode as well as on the settings, so it has to run again after the mode changes,
// as ToggleThreadView does.
void CTTitleView::ApplyListStyle() {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  // The four bits ruled by settings are cleared first, so that a setting switched off takes
  // effect; the other style bits are kept.
  uint32_t style = Ctrl().Style() & ~(TRCS_HSCROLL | TRCS_AUTOHSCROLL | TRCS_TIPS | TRCS_FULLSELECT);
  // Horizontal scrolling is for the thread mode alone, and autoHScroll counts only together with
  // hScroll.
  if (s.hScroll && m_viewMode == kThreadMode) {
    style |= TRCS_HSCROLL;
    if (s.autoHScroll) style |= TRCS_AUTOHSCROLL;
  }
  if (s.showTip) style |= TRCS_TIPS;
  if (s.condense) style |= TRCS_FULLSELECT;
  Ctrl().SetStyle(style);
  Ctrl().SetClickThroughTip(s.clickThroughTip);
}

// Does as little as the change allows: new rows for a changed list, fresh texts over the same
// rows, the mark columns alone, or one row.
void CTTitleView::OnStoreChanged(const StoreChange& change) {
  if (!m_history) return;
  switch (change.kind) {
    case StoreChange::Kind::List: return RebuildRows();
    case StoreChange::Kind::TextsAndMarks:
      Ctrl().ResetTextCache();
      Ctrl().RepaintAll();
      return;
    case StoreChange::Kind::Marks: return Ctrl().RedrawMarkColumns(~0u, false);
    case StoreChange::Kind::Article: break;
  }
  const uint32_t id = change.articleId;
  const int top = Ctrl().GetTopRow();
  // Only rows in sight are searched, with one more for a row cut off at the bottom. With top row
  // 10 and 20 rows a page, rows 10 to 30 are looked at, or fewer when the list ends sooner.
  const int end = std::min(top + RowsPerPage() + 1, Ctrl().GetRowCount());
  for (int row = std::max(top, 0); row < end; ++row) {
    const TRCTRLITEM* item = Ctrl().GetRowItem(row);
    if (item && IdOf(*item) == id) return Ctrl().RedrawRow(row, ~0u, true);
  }
}

// Rows may move, so the cursor and anchor are remembered as article ids and found again
// afterwards. The selection goes by way of the store: it is written there first, and FillRows
// reads it back into the new rows.
void CTTitleView::RebuildRows() {
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return;
  int current = -1, anchor = -1;
  Ctrl().GetCurrentAndAnchor(current, anchor);
  // The ids have to be taken before FillRows, which overwrites the rows they are read from.
  const std::optional<uint32_t> currentId = RowId(current);
  const std::optional<uint32_t> anchorId = RowId(anchor);
  // The shared lock held here makes SaveSelectionToStore write under it; asking for an exclusive
  // lock at this point would be refused.
  SaveSelectionToStore();
  int32_t first = 0, last = -1;
  FillRows(*store, first, last);
  m_doc.UnlockStore(0);
  // With ForceShowText, placing the cursor shows its article. With m_history off that neither
  // marks the mail read nor adds it to the browse history.
  const bool history = std::exchange(m_history, false);
  Ctrl().SetItems(&m_items, kTitleTextWidth, first, last);
  // RowOfId searches the control's rows, so this comes after SetItems. A cursor whose article is
  // gone goes to row 0, a lost anchor to the cursor's row.
  const int newCurrent = currentId ? std::max(RowOfId(*currentId), 0) : 0;
  const int foundAnchor = anchorId ? RowOfId(*anchorId) : -1;
  if (Ctrl().GetRowCount() > 0) {
    Ctrl().SetCurrentAndAnchor(newCurrent, foundAnchor >= 0 ? foundAnchor : newCurrent);
    Ctrl().Logic().EnsureCurrentVisible();
  }
  m_history = history;
}

// The caller keeps the store locked while it uses the record. Null for a row outside the list, and
// possible for a listed article that the store no longer has.
MAILADDATA* CTTitleView::RecordOfRow(CMailArticleData& store, int row) {
  if (row < 0 || row >= Ctrl().GetRowCount()) return nullptr;
  const TRCTRLITEM* item = Ctrl().GetRowItem(row);
  if (item == nullptr) return nullptr;
  const uint32_t id = IdOf(*item);
  // The display order gives the record at once; a store that changed since
  // (its hint not yet delivered) is searched by id.
  if (static_cast<size_t>(row) < m_order.size() && m_order[static_cast<size_t>(row)] < store.GetRecordCount()) {
    MAILADDATA* record = store.GetRecord(m_order[static_cast<size_t>(row)]);
    // An index within bounds may still name another article after a change, so the id decides.
    if (record->id == id) return record;
  }
  return store.FindRecordById(id);
}

// Rows whose record is not found are left out, so there can be fewer records than selected rows.
// firstRow tells the first selected row even when its record is missing, and -1 when nothing is
// selected.
std::vector<MAILADDATA*> CTTitleView::SelectedRecords(CMailArticleData& store, int* firstRow) {
  std::vector<uint32_t> rows;
  Ctrl().GetSelectedItems(rows);
  std::vector<MAILADDATA*> records;
  records.reserve(rows.size());
  for (const uint32_t row : rows) {
    if (MAILADDATA* record = RecordOfRow(store, static_cast<int>(row))) records.push_back(record);
  }
  if (firstRow) *firstRow = rows.empty() ? -1 : static_cast<int>(rows.front());
  return records;
}

// Gathers what the marks are drawn from. Whether a search result is valid belongs to the room, not
// the article, and counts as no when the room is not found.
ArticleMarkFacts CTTitleView::FactsOf(CMailArticleData& store, const MAILADDATA& record) const {
  ArticleMarkFacts facts;
  facts.flags = record.flags;
  facts.kindFlags = store.GetRecordFlags(record);
  facts.isNew = CTArticleData::IsArticleNew(record);
  const CRoomInfo* room = m_doc.Room();
  facts.searchValid = room && room->searchValid != 0;
  return facts;
}

std::u16string CTTitleView::RowText(int row) {
  std::u16string text;
  (void)GetItemText(row, {}, nullptr, true, text);
  return text;
}

// True tells the caller that the log is its own to close, false that an outer caller has it open.
// A log that fails to open also gives true, with m_rowLog left null, and the rows are then built
// without it.
bool CTTitleView::OpenRowLog(CMailArticleData& store) {
  if (m_rowLog) return false;
  m_rowLog = std::make_unique<CXXFile>(CTArticleData::kTextBlockSize);
  if (!store.OpenTextForRead(*m_rowLog)) m_rowLog.reset();
  return true;
}

// Opens the log once for the whole run of rows. Stops at the end of the list: from row 95, 10 rows
// of a list of 100 give 5 texts. Empty when the store's lock is refused.
std::vector<std::u16string> CTTitleView::RowTexts(int first, int count) {
  std::vector<std::u16string> texts;
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return texts;
  const bool opened = OpenRowLog(*store);
  for (int row = first; row < first + count && row < RowCount(); ++row) texts.push_back(RowText(row));
  if (opened) m_rowLog.reset();
  m_doc.UnlockStore(0);
  return texts;
}

bool CTTitleView::eventFilter(QObject* watched, QEvent* event) {
  // m_inPaint lets through the paint that this filter sends on itself below; without the test it
  // would catch that event again and never end.
  if (watched != Ctrl().viewport() || event->type() != QEvent::Paint || m_inPaint) {
    return CTrView::eventFilter(watched, event);
  }
  // A paint that comes while an operation of this document changes the
  // store (a progress display repaints at once) waits until it is done:
  // the rows may be half removed and the log is open for writing.
  if (m_doc.HeldExclusively()) {
    QWidget* viewport = Ctrl().viewport();
    // Queued, so that the new paint is asked for from the event loop and not from within this one.
    // With the viewport as context, Qt drops the call if the widget is gone by then.
    QMetaObject::invokeMethod(viewport, [viewport] { viewport->update(); }, Qt::QueuedConnection);
    return true;
  }
  // The paint runs here, inside a shared lock that keeps the log valid.
  CMailArticleData* store = m_doc.LockStore(false);
  // One log serves all rows of the paint. The lock may be refused when another document holds the
  // store exclusively; the paint still runs, and GetItemText gives its provisional text.
  const bool opened = store && OpenRowLog(*store);
  m_inPaint = true;
  QApplication::sendEvent(watched, event);
  m_inPaint = false;
  // The log is closed while the shared lock is still held.
  if (opened) m_rowLog.reset();
  if (store) m_doc.UnlockStore(0);
  return true;
}

// Serves both painting and plain requests for a row's text. The lock nests inside that of
// eventFilter or RowTexts, whose open log is used through m_rowLog when there is one. A row
// without a record gives an empty, final text.
TrTextResult CTTitleView::GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter,
                                      bool wantText, std::u16string& text) {
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) {
    // Another window holds the store: the row is drawn again when it lets go.
    text = u" ";
    return TrTextResult::kProvisional;
  }
  const int row = Ctrl().RowFromItem(item) >= 0 ? Ctrl().RowFromItem(item) : item;
  MAILADDATA* record = RecordOfRow(*store, row);
  if (record == nullptr) {
    m_doc.UnlockStore(0);
    text.clear();
    return TrTextResult::kFinal;
  }
  const MailWindowSettings& s = CurrentMailWindowSettings();
  // The row is also built when no text is wanted but the record's display state is not valid. This
  // stands before the marks, which are drawn from the record's flags.
  if (wantText || (record->flags & MailFlag::kDisplayStateValid) == 0) {
    const QFont font = m_titleFont ? *m_titleFont : QFont();
    std::u16string line;
    CTArticleInfo info;
    (void)store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, *record, kTitleLineOptions, info,
                                       m_rowLog.get());
    BuildTitleRow(line, kTitleLineOptions, info, s.columns, FontAdvanceCache::For(font));
    if (wantText) text = std::move(line);
  }
  if (painter != nullptr) {
    const ArticleMarkFacts facts = FactsOf(*store, *record);
    for (const TRCTRLMARKCELL& cell : cells) {
      // The control may ask for a column that the mark settings do not have; such a cell stays
      // empty.
      if (cell.column < 0 || static_cast<size_t>(cell.column) >= s.marks.size()) continue;
      const int code = ResolveModeMark(s.marks[static_cast<size_t>(cell.column)], s.viewModeCurrent, s.viewModePrev);
      TitleMarks().DrawMark(*painter, cell.rect.left(), cell.rect.top(), code, ArticleMarkState(code, facts));
    }
  }
  m_doc.UnlockStore(0);
  return TrTextResult::kFinal;
}

// Uses the same ResolveModeMark call as the painting, so the click acts on the mark that is drawn
// there. Nothing happens when the exclusive lock is refused, as it is while this document holds
// any lock.
void CTTitleView::OnMarkIconClick(int row, int column) {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  if (column < 0 || static_cast<size_t>(column) >= s.marks.size()) return;
  const int code = ResolveModeMark(s.marks[static_cast<size_t>(column)], s.viewModeCurrent, s.viewModePrev);
  CMailArticleData* store = m_doc.LockStore(true);
  if (store == nullptr) return;
  MAILADDATA* record = RecordOfRow(*store, row);
  if (record == nullptr) return m_doc.UnlockStore(0);
  const TRCTRLITEM* item = Ctrl().GetRowItem(row);
  std::vector<MAILADDATA*> others;
  // A click inside a selection of two or more applies to all of it: with rows 4, 7 and 9 selected,
  // a click on 7 passes that record and the other two. A click outside the selection changes that
  // row alone.
  if (item && (item->flags & TRIF_SELECTED) && Ctrl().GetSelectedCount(2) >= 2) {
    std::vector<uint32_t> selected;
    Ctrl().GetSelectedItems(selected);
    for (const uint32_t index : selected) {
      const TRCTRLITEM& other = m_items[index];
      if (MAILADDATA* r = store->FindRecordById(IdOf(other)); r && r != record) others.push_back(r);
    }
  }
  store->SetMark(static_cast<uint32_t>(code), record, others);
  // The hint for changed marks; each view of the store then redraws just its mark columns.
  m_doc.UnlockStore(-3);
  // What the mark could not do (a log that does not open) is told at the
  // click, not left for a later command.
  for (const StoreReport& report : m_doc.TakeReports()) ShowFailure(report.failure, report.kind);
}

bool CTTitleView::OnItemMouseDown(int item, QPoint) {
  SelectRowAndShow(Ctrl().RowFromItem(item) >= 0 ? Ctrl().RowFromItem(item) : item, true);
  return false;
}

// A right click on a row asks for the menu; it opens when the button is
// released near where it went down.
bool CTTitleView::OnItemContextMenu(int, QPoint) { return true; }

void CTTitleView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (m_frame == nullptr) return;
  QPoint point = event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos();
  DefaultContextMenuPoint(*this, point);
  m_frame->OpenArticleListMenu(point);
}

// Comes from the control when the cursor moves, and from FinishPlacedStep for a move that was held
// back. m_placing marks a step that may still be undone.
void CTTitleView::OnCurrentRowChanged(int row) {
  // Also while the list is set up or rebuilt: the cursor's article is shown
  // then, though neither read nor entered in the history.
  if (m_placing || !CurrentMailWindowSettings().forceShowText) return;
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return;
  MAILADDATA* record = RecordOfRow(*store, row);
  // Released before the article is shown, because ShowArticle takes an exclusive lock, which the
  // document refuses while it holds one of its own.
  m_doc.UnlockStore(0);
  RecordChosen(record);
  ShowArticle(record, true);
}

// The counterpart of OnCurrentRowChanged for when ForceShowText is off: between them a chosen row
// is shown and recorded once, not twice.
void CTTitleView::SelectRowAndShow(int row, bool markRead) {
  // With ForceShowText the cursor's move has shown the article already.
  if (CurrentMailWindowSettings().forceShowText) return;
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return;
  MAILADDATA* record = RecordOfRow(*store, row);
  m_doc.UnlockStore(0);
  RecordChosen(record);
  ShowArticle(record, markRead);
}

void CTTitleView::RecordChosen(const MAILADDATA* record) {
  // Only a mail the person chose goes into the browse history: showing the
  // shown mail again (a new font, the search-result mode left) or a move
  // through the history itself must not add entries nor cut the forward ones.
  if (m_history && record != nullptr) RecordShownArticle(m_doc.RoomId(), record->id);
}

// Id 0 or an id the store does not have empties the pane. Does not touch the browse history.
void CTTitleView::ShowArticleById(uint32_t id, bool markRead) {
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return;
  MAILADDATA* record = id ? store->FindRecordById(id) : nullptr;
  m_doc.UnlockStore(0);
  ShowArticle(record, markRead);
}

int CTTitleView::ShowArticleInList(uint32_t id) {
  const int row = RowOfId(id);
  if (row < 0) return 0;
  Ctrl().SetCurrentRow(row);
  SelectRowAndShow(row, true);
  return 1;
}

// Both the cursor and the pane have to be on the article. They can differ: after the first update
// without ForceShowText the cursor is on a row while nothing is shown.
bool CTTitleView::IsShowing(uint32_t id) const {
  CXTrCtrl& ctrl = const_cast<CTTitleView*>(this)->Ctrl();
  int current = -1, anchor = -1;
  ctrl.GetCurrentAndAnchor(current, anchor);
  const TRCTRLITEM* item = ctrl.GetRowItem(current);
  return item && IdOf(*item) == id && m_shownId == id;
}

// Reads everything the pane needs from the log under one exclusive lock, updates the record's
// flags, and fills the pane after the lock is released. A null record empties the pane. The caller
// must hold no lock of this document, or the lock is refused and the pane and m_shownId stay as
// they were.
void CTTitleView::ShowArticle(MAILADDATA* record, bool markRead) {
  m_headerLines.clear();
  m_notice.clear();
  CMailArticleData* store = m_doc.LockStore(true);
  if (store == nullptr) return;
  uint32_t shown = 0;
  m_shownAccount.clear();
  m_highlightHits = false;
  if (record == nullptr) {
    m_decoder.reset();
    m_attachments.clear();
    m_work.Empty();
  } else {
    shown = record->id;
    CXXFile log(CTArticleData::kTextBlockSize);
    if (store->OpenTextForRead(log)) {
      m_headerLines = SplitTitleTextLines(store->GetTitleText(*record, &log));
      const CRoomInfo* room = m_doc.Room();
      // Hits are coloured only in the search mode, while the room's result is valid and this very
      // mail is one of its hits.
      m_highlightHits = CurrentMailWindowSettings().viewModeCurrent == kModeSearch && room != nullptr &&
                        room->searchValid != 0 && (record->flags & MailFlag::kSearchHit) != 0;
      // This makes the decoder that BuildAttachmentList reads next, so the two cannot change
      // places.
      store->GetArticleInfo(*record, m_decoder, false, &log, false);
      BuildAttachmentList(log, record->textOffset);
      m_shownAccount = store->ReadArticleHeader(*record, log);
      // Unread is cleared only for a mail the person chose: not while m_history is off, and not
      // when the setting keeps mails unread.
      if (markRead && m_history && CurrentMailWindowSettings().clearUnread && (record->flags & kFlagUnread)) {
        (void)store->SetRecordFlag(*record, kFlagUnread, false);
      }
      // The first showing of a mail with text settles whether it has attachments; the known bit
      // then keeps later showings from setting it again.
      if ((record->flags & kFlagHasText) && !(record->flags & kFlagAttachmentsKnown)) {
        const bool had = (record->flags & kFlagHasAttachments) != 0;
        (void)store->SetRecordFlag(*record, kFlagHasAttachments, !m_attachments.empty());
        (void)store->SetRecordFlag(*record, kFlagAttachmentsKnown, true);
        // Row texts are made anew only when the flag really changed: a mail not flagged before but
        // with two files found repaints the list, one flagged already does not.
        if (had != !m_attachments.empty()) {
          Ctrl().ResetTextCache();
          Ctrl().RepaintAll();
        }
      }
    } else {
      // Decoder, list and extracted files belong to the mail shown before and go together. The new
      // mail still counts as the one shown, with the notice in place of its text.
      m_decoder.reset();
      m_attachments.clear();
      m_work.Empty();
      m_notice = u"《テキストログを開けないため、本文を表示できません。》\r\n";
    }
  }
  // The id serves as the hint, so that the views redraw this one row; 0, for an emptied pane,
  // reports no change.
  m_doc.UnlockStore(shown);
  m_shownId = shown;
  // A part that could not be decoded is missing from the text shown.
  if (m_decoder) {
    // Told only after the store is released.
    for (const Failure& failure : m_decoder->TakeFailures()) ShowFailure(failure);
  }
  ShowInLowerPane();
  if (m_frame) m_frame->SetPaneFocus(6);
}

// Needs the decoder of the mail being shown and its open log; base is where that mail's text
// starts in the log. Without a decoder the work folder is emptied, so that no files of an earlier
// mail remain.
void CTTitleView::BuildAttachmentList(CXXFile& log, uint64_t base) {
  m_attachments.clear();
  if (!m_decoder) {
    m_work.Empty();
    return;
  }
  m_attachments = ExtractAttachmentsForList(*m_decoder, log, base, m_work);
}

void CTTitleView::ShowInLowerPane() {
  if (m_lower == nullptr) return;
  m_lower->SetHeaderLines(m_headerLines);
  std::shared_ptr<CUniStr> text;
  if (m_decoder) {
    text = std::make_shared<CUniStr>(m_decoder->GetDisplayText());
  } else {
    // The notice is empty when no mail is shown, which leaves the pane blank.
    text = std::make_shared<CUniStr>(std::u16string_view(m_notice));
  }
  m_lower->Text().SetText(std::move(text), m_doc.Room());
  // Colours the text just set, so it has to follow SetText.
  ColourText(m_lower->Text(), m_highlightHits, CurrentReadingPaneSettings().showClickable);
  CTBrowserFIListCtrl& list = m_lower->FileList();
  list.ClearFiles();
  list.SetWarnBeforeOpen(m_shownId != 0);
  // With the attached-files bar the frame shows the files instead.
  if (!CurrentMailWindowSettings().attachedFiles2x) {
    for (const ShownAttachment& a : m_attachments) list.AddFile(a.index, a.path, a.enclosedMail, a.text);
  }
  m_lower->RecalcLayout();
  if (m_frame) m_frame->AttachmentsShown();
}

// The index counts in the decoder of the mail now shown. The record is looked up again by id, as
// it may have gone since. Each way of not getting as far as the extraction returns the same
// failure.
Outcome CTTitleView::ExtractAttachment(uint32_t index, const std::filesystem::path& path, bool convert) {
  if (m_shownId == 0 || !m_decoder) return Failure{{}, kCannotExtractAttachment};
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return Failure{{}, kCannotExtractAttachment};
  Outcome result = Failure{{}, kCannotExtractAttachment};
  if (MAILADDATA* record = store->FindRecordById(m_shownId)) {
    CXXFile log(CTArticleData::kTextBlockSize);
    if (store->OpenTextForRead(log)) {
      const AttachmentExtractOptions options{convert, CurrentMailWindowSettings().convertAttachedHtmlFile};
      result = ExtractAttachmentTo(*m_decoder, log, record->textOffset, index, path, m_dataFolder, options);
      log.Close();
    }
  }
  m_doc.UnlockStore(0);
  return result;
}

void CTTitleView::SetTextFontStyle(int style) {
  // Only 1 to 4 are accepted; 0 or 5, for instance, becomes 1. The value is kept in the room,
  // where OnInitialUpdate finds it again.
  m_fontStyle = style >= 1 && style <= 4 ? style : 1;
  if (CRoomInfo* room = m_doc.Room()) room->textFontStyle = static_cast<uint32_t>(m_fontStyle);
  if (m_lower) m_lower->ApplyDisplaySettings(m_fontStyle);
  ShowArticleById(m_shownId, false);
}

void CTTitleView::ToggleThreadView() {
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return;
  const bool threads = store->IsThreadDataValid();
  m_doc.UnlockStore(0);
  // Going into the thread mode needs valid thread data, leaving it does not, so a view cannot be
  // stuck there.
  if (!threads && m_viewMode != kThreadMode) return;
  // Changed before RebuildRows, which stores m_viewMode and fetches the rows for it.
  m_viewMode = m_viewMode == kThreadMode ? kFlatMode : kThreadMode;
  ApplyListStyle();
  RebuildRows();
}

void CTTitleView::SaveStore() {
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return;
  // The outcome is handed to the store to keep if it failed, as this method returns nothing to its
  // caller.
  const Outcome saved = store->SaveAndDropEmptyText();
  store->KeepIfFailed(saved);
  m_doc.UnlockStore(0);
}

// Writes the view mode, the selected rows and the cursor into the store. With no rows it returns
// at once, leaving what the store had.
void CTTitleView::SaveSelectionToStore() {
  if (m_items.empty()) return;
  // Under the caller's shared lock (a rebuild), or an exclusive one of its own.
  const bool own = m_doc.LockDepth() == 0;
  CMailArticleData* store = own ? m_doc.LockStore(true) : m_doc.GetStore();
  if (store == nullptr) return;
  store->SetViewMode(m_viewMode);
  for (size_t i = 0; i < m_items.size(); ++i) {
    // Articles that have left the store are passed over.
    if (MAILADDATA* record = store->FindRecordById(IdOf(m_items[i]))) {
      if (m_items[i].flags & TRIF_SELECTED) {
        record->flags |= kFlagSelected;
      } else {
        record->flags &= ~kFlagSelected;
      }
    }
  }
  int current = -1, anchor = -1;
  Ctrl().GetCurrentAndAnchor(current, anchor);
  // The position is unsigned, so a missing cursor (-1) is saved as row 0.
  store->Index().position = static_cast<uint32_t>(std::max(current, 0));
  if (own) m_doc.UnlockStore(0);
}

void CTTitleView::MoveOffRemovedArticles(CursorStep step) {
  CMailArticleData* store = m_doc.LockStore(true);
  if (store == nullptr) return;
  std::vector<uint32_t> order;
  // Asked afresh from the store rather than taken from m_order, which dates from the last filling
  // of the rows.
  store->GetDisplayOrder(m_viewMode, order);
  int current = -1, anchor = -1;
  Ctrl().GetCurrentAndAnchor(current, anchor);
  uint32_t cursor = static_cast<uint32_t>(std::max(current, 0));
  uint32_t anchorAt = static_cast<uint32_t>(std::max(anchor, 0));
  (void)store->FindShownNear(order, cursor);
  (void)store->FindShownNear(order, anchorAt);
  // Released before the cursor moves: a step of kind Moved may show the new article, and
  // ShowArticle needs the exclusive lock for itself.
  m_doc.UnlockStore(0);
  if (Ctrl().GetRowCount() > 0) {
    // Kept inside the rows the control has: with 40 rows, a cursor of 41 becomes 39.
    StepCursorAndAnchor(std::min<int>(static_cast<int>(cursor), Ctrl().GetRowCount() - 1),
                        std::min<int>(static_cast<int>(anchorAt), Ctrl().GetRowCount() - 1), step);
  }
}

// While m_placing is set, OnCurrentRowChanged ignores the move, so a placed step shows nothing.
// The earlier value is put back afterwards.
void CTTitleView::StepCursorAndAnchor(int current, int anchor, CursorStep step) {
  const bool placing = std::exchange(m_placing, step == CursorStep::Placed);
  Ctrl().SetCurrentAndAnchor(current, anchor);
  m_placing = placing;
}

std::pair<int, int> CTTitleView::CursorAndAnchor() const {
  int current = -1, anchor = -1;
  const_cast<CTTitleView*>(this)->Ctrl().GetCurrentAndAnchor(current, anchor);
  return {current, anchor};
}

void CTTitleView::PutCursorAndAnchor(std::pair<int, int> rows) {
  const int count = Ctrl().GetRowCount();
  // Back where it was: the step is undone, nothing is shown.
  if (count > 0 && rows.first < count && rows.second < count) {
    StepCursorAndAnchor(rows.first, rows.second, CursorStep::Placed);
  }
}

// Does for the row now under the cursor what was held back while it was only placed; without
// ForceShowText that is nothing.
void CTTitleView::FinishPlacedStep() { OnCurrentRowChanged(CurrentRow()); }

void CTTitleView::RefreshAfterAccess() {
  CMailArticleData* store = m_doc.LockStore(false);
  if (store == nullptr) return;
  const bool refresh = store->Offered().refreshAfterAccess;
  m_doc.UnlockStore(0);
  if (!refresh) return;
  Ctrl().ResetTextCache();
  Ctrl().RepaintAll();
}

// The selection is saved first, so that the store knows the selected rows when the dialog runs.
// Text selected in the lower pane starts the search, and a single selected row does not count as a
// selection.
void CTTitleView::StringSearch() {
  CRoomInfo* room = m_doc.Room();
  if (room == nullptr) return;
  SaveSelectionToStore();
  std::vector<uint32_t> selected;
  Ctrl().GetSelectedItems(selected);
  std::u16string initial = m_lower != nullptr ? m_lower->Text().GetSelectedText() : std::u16string();
  CurrentStringSearchDialog().RunForArticles(*room, initial, selected.size() > 1);
}

ArticleNavigator CTTitleView::Navigator() {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  // Made anew at each call with the settings as they are now. It borrows this view, so it must not
  // outlive it.
  return ArticleNavigator(*this, NavigationSettings{s.skipTitleOnly, s.stopAtPage, s.clearUnread, s.viewModeCurrent});
}

int CTTitleView::RowCount() const { return const_cast<CTTitleView*>(this)->Ctrl().GetRowCount(); }

int CTTitleView::CurrentRow() const {
  int current = -1, anchor = -1;
  const_cast<CTTitleView*>(this)->Ctrl().GetCurrentAndAnchor(current, anchor);
  return current;
}

void CTTitleView::SetCurrentRow(int row) { Ctrl().SetCurrentRow(row); }
bool CTTitleView::IsRowSelected(int row) const {
  return const_cast<CTTitleView*>(this)->Ctrl().Logic().IsRowSelected(row);
}
int CTTitleView::TopRow() const { return const_cast<CTTitleView*>(this)->Ctrl().GetTopRow(); }
void CTTitleView::SetTopRow(int row) { Ctrl().SetTopRow(row, true); }
int CTTitleView::RowsPerPage() const {
  // At least one row, even when the control is too low to show a whole one.
  return std::max(const_cast<CTTitleView*>(this)->Ctrl().Logic().RowsPerPage(), 1);
}
bool CTTitleView::LockStore(bool exclusive) { return m_doc.LockStore(exclusive) != nullptr; }

// Nothing for -1, so RebuildRows can pass a missing cursor or anchor straight in.
std::optional<uint32_t> CTTitleView::RowId(int row) {
  if (row < 0 || row >= Ctrl().GetRowCount()) return std::nullopt;
  const TRCTRLITEM* item = Ctrl().GetRowItem(row);
  if (item == nullptr) return std::nullopt;
  return IdOf(*item);
}

std::optional<ArticleMarkFacts> CTTitleView::RowFacts(int row) {
  // Takes no lock of its own: the caller holds one, through LockStore, for as long as it works
  // with the rows. ParentId and ClearUnread count on the same.
  CMailArticleData* store = m_doc.GetStore();
  if (store == nullptr) return std::nullopt;
  const MAILADDATA* record = RecordOfRow(*store, row);
  if (record == nullptr) return std::nullopt;
  return FactsOf(*store, *record);
}

std::optional<uint32_t> CTTitleView::ParentId(uint32_t id) {
  CMailArticleData* store = m_doc.GetStore();
  if (store == nullptr) return std::nullopt;
  MAILADDATA* record = store->FindRecordById(id);
  // Both an unknown id and an article without a parent end in nothing.
  const MAILADDATA* parent = record ? store->GetParentRecord(record) : nullptr;
  if (parent == nullptr) return std::nullopt;
  return parent->id;
}

// Goes through the rows one by one, so the cost grows with the list. -1 when the article has no
// row.
int CTTitleView::RowOfId(uint32_t id) {
  for (int row = 0; row < Ctrl().GetRowCount(); ++row) {
    if (const TRCTRLITEM* item = Ctrl().GetRowItem(row); item && IdOf(*item) == id) return row;
  }
  return -1;
}

bool CTTitleView::ClearUnread(int row) {
  CMailArticleData* store = m_doc.GetStore();
  MAILADDATA* record = store ? RecordOfRow(*store, row) : nullptr;
  // False when the row has no record or the flag could not be set. The views are not told here;
  // that comes with the hint of the caller's unlock.
  return record && store->SetRecordFlag(*record, kFlagUnread, false);
}

bool CTTitleView::PageText(bool down) {
  if (m_lower == nullptr) return false;
  return down ? m_lower->Text().ScrollPageDown() : m_lower->Text().ScrollPageUp();
}

void CTTitleView::NoMoreArticle(bool next) {
  if (m_frame) m_frame->NoMoreArticle(next);
}

void CTTitleView::OnScrolled(int top, int hpos) {
  if (m_frame) m_frame->RecordScrollPosition(top, hpos);
}

bool CTTitleView::OnMouseDownFilter(Qt::KeyboardModifiers, QPoint) {
  if (!CurrentMailWindowSettings().focusText) return true;
  if (m_frame) m_frame->SetPaneFocus(5);
  return false;
}

int CTTitleView::GetWheelScrollLines(Qt::KeyboardModifiers, int, QPoint) {
  return CurrentMailWindowSettings().titleWheelSetting;
}

void CTTitleView::OnSetFocus() {
  // With focusColorParent the colour follows the whole frame, so the list's own focus must not
  // change it.
  if (!CurrentMailWindowSettings().focusColorParent) Ctrl().SetSelectionActive(true);
}

void CTTitleView::OnKillFocus() {
  if (!CurrentMailWindowSettings().focusColorParent) Ctrl().SetSelectionActive(false);
}

void CTTitleView::resizeEvent(QResizeEvent* event) {
  CTrView::resizeEvent(event);
  if (m_frame) m_frame->RecordPaneSize();
}

void CTTitleView::focusInEvent(QFocusEvent* event) {
  CTrView::focusInEvent(event);
  // The view does not keep the focus itself: it goes on to the list, or with focusText to the pane
  // the frame picks.
  if (!CurrentMailWindowSettings().focusText) {
    Ctrl().setFocus();
  } else if (m_frame) {
    m_frame->SetPaneFocus(5);
  }
}

}  // namespace taruvo
