// The upper pane of a mail window: the list of a room's articles, flat or
// as threads, with the mark icons in front of each title line. Choosing a
// row shows the article in the lower pane (header lines, text, attached
// files). The rows, their order and their texts come from the store through
// the title document's lock; the view refreshes on the store's change hints.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"
#include "store/room/DisplayRows.h"
#include "ui/attachments/AttachmentFiles.h"
#include "ui/attachments/AttachmentWorkFolder.h"
#include "ui/mailwindow/ArticleListView.h"
#include "ui/mailwindow/ArticleNavigator.h"
#include "ui/mailwindow/CTTitleDoc.h"
#include "ui/treelist/CTrView.h"

namespace taruvo {

class CLowerView;
class CMailArticleData;
class CMailTextDecoder;
class CXXFile;
class TitleViewFrame;
struct MAILADDATA;

class CTTitleView : public CTrView, public TitleDocView, public ArticleListView {
 public:
  static constexpr uint32_t kFlatMode = 1;
  static constexpr uint32_t kThreadMode = 2;
  static constexpr uint32_t kTitleLineOptions = 0x6184001;

  // The document, the frame and the lower view outlive the view; the lower
  // view and frame may be null (tests of the list alone).
  CTTitleView(CTTitleDoc& doc, TitleViewFrame* frame, CLowerView* lower, std::filesystem::path dataFolder,
              QWidget* parent = nullptr);
  ~CTTitleView() override;

  CTTitleDoc& Document() const { return m_doc; }
  // The first fill: view mode, settings, rows and the saved cursor.
  void OnInitialUpdate();
  // Fonts, mark layout, tab stops, colours and list style from the settings;
  // the shown article is shown again with them.
  void ApplyDisplaySettings();
  void ApplyListStyle();

  // One article in the lower pane; null shows nothing (the panes clear).
  void ShowArticle(MAILADDATA* record, bool markRead);
  void ShowArticleById(uint32_t id, bool markRead);
  void SelectRowAndShow(int row, bool markRead);
  // 0 when no row has the id.
  int ShowArticleInList(uint32_t id);
  bool IsShowing(uint32_t id) const;
  uint32_t ShownArticleId() const { return m_shownId; }
  // The account address the shown article was received with (its internal
  // header's), empty when it names none.
  const std::u16string& ShownAccount() const { return m_shownAccount; }
  uint32_t ViewMode() const { return m_viewMode; }
  int TextFontStyle() const { return m_fontStyle; }
  void SetTextFontStyle(int style);
  // The thread view on or off (when the store has whole threads).
  void ToggleThreadView();

  // The attached files of the shown article as they are on disk.
  using ShownAttachment = ListedAttachment;
  const std::vector<ShownAttachment>& Attachments() const { return m_attachments; }
  const std::vector<std::u16string>& HeaderLines() const { return m_headerLines; }
  const std::filesystem::path& WorkFolder() const { return m_work.Path(); }
  // Writes attached file `index` of the shown article to path (the
  // attachment request); convert offers a text file for conversion.
  [[nodiscard]] Outcome ExtractAttachment(uint32_t index, const std::filesystem::path& path, bool convert);

  // The store's side of the window's notifications.
  void SaveStore();
  void SaveSelectionToStore();
  // TitleDocView: also before the marked articles are removed.
  void MoveOffRemovedArticles(CursorStep step) override;
  std::pair<int, int> CursorAndAnchor() const override;
  void PutCursorAndAnchor(std::pair<int, int> rows) override;
  void FinishPlacedStep() override;
  void RefreshAfterAccess();
  // The moves between articles with the settings in force.
  ArticleNavigator Navigator();
  // The string search over this mailbox: the selected articles are marked
  // in the store, the text pane's selection is the initial search text,
  // and searching only the selection is offered when more than one article
  // is selected.
  void StringSearch();

  // Under a held lock: the record of a row (null outside the list), and
  // the records of the selected rows in row order with the first selected
  // row (-1 when none is).
  MAILADDATA* RecordAt(CMailArticleData& store, int row) { return RecordOfRow(store, row); }
  std::vector<MAILADDATA*> SelectedRecords(CMailArticleData& store, int* firstRow = nullptr);
  // The rows again from the store (hint -1 to this view alone).
  void Rebuild() { RebuildRows(); }

  // The row texts as the list shows them (tests and benchmarks); RowTexts
  // reads the text log once for all of them.
  std::u16string RowText(int row);
  std::vector<std::u16string> RowTexts(int first, int count);

  // TitleDocView: the store changed.
  void OnStoreChanged(const StoreChange& change) override;

  // ArticleListView.
  int RowCount() const override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;
  bool IsRowSelected(int row) const override;
  int TopRow() const override;
  void SetTopRow(int row) override;
  int RowsPerPage() const override;
  uint32_t ShownId() const override { return m_shownId; }
  bool LockStore(bool exclusive) override;
  void UnlockStore(int64_t hint) override { m_doc.UnlockStore(hint); }
  std::optional<uint32_t> RowId(int row) override;
  std::optional<ArticleMarkFacts> RowFacts(int row) override;
  std::optional<uint32_t> ParentId(uint32_t id) override;
  int RowOfId(uint32_t id) override;
  bool ClearUnread(int row) override;
  void ShowRow(int row) override { SelectRowAndShow(row, true); }
  bool PageText(bool down) override;
  void NoMoreArticle(bool next) override;

  // CTrView.
  uint32_t GetCtrlStyle(uint32_t style) override;
  bool OnItemMouseDown(int item, QPoint point) override;
  bool OnItemContextMenu(int item, QPoint point) override;
  void OnCurrentRowChanged(int row) override;
  void OnMarkIconClick(int row, int column) override;
  void OnScrolled(int top, int hpos) override;
  bool OnMouseDownFilter(Qt::KeyboardModifiers modifiers, QPoint point) override;
  int GetWheelScrollLines(Qt::KeyboardModifiers modifiers, int delta, QPoint point) override;
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter, bool wantText,
                           std::u16string& text) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  // The frame's popup of article commands.
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Around each paint of the list the text log stays open, so that the rows
  // of a page read it once rather than once a row.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The rows from the store (hint -1): cursor and anchor stay on their
  // articles, selection is kept.
  void RebuildRows();
  void FillRows(CMailArticleData& store, int32_t& first, int32_t& last);
  // The record of a row under a held lock; null outside the list.
  MAILADDATA* RecordOfRow(CMailArticleData& store, int row);
  ArticleMarkFacts FactsOf(CMailArticleData& store, const MAILADDATA& record) const;
  void BuildAttachmentList(CXXFile& log, uint64_t base);
  void ShowInLowerPane();
  bool StoreLacksThreads();
  // The shown article (or nothing) shown again, not marked read.
  void ShowShownAgain();
  // Enters a chosen row's mail in the browse history (when recording).
  void RecordChosen(const MAILADDATA* record);
  // Opens the text log for the rows of one paint; false when it is open already.
  bool OpenRowLog(CMailArticleData& store);
  // Sets the cursor and anchor rows; placed, the cursor's move shows nothing.
  void StepCursorAndAnchor(int current, int anchor, CursorStep step);

  CTTitleDoc& m_doc;
  TitleViewFrame* m_frame;
  CLowerView* m_lower;
  TrItemArray m_items;
  std::vector<uint32_t> m_order;
  uint32_t m_viewMode = kFlatMode;
  uint32_t m_shownId = 0;
  // The shown article is a hit of the mailbox's search while the search
  // result is the browse mode: its hits are highlighted.
  bool m_highlightHits = false;
  std::u16string m_shownAccount;
  int m_fontStyle = 1;
  std::vector<std::u16string> m_headerLines;
  std::unique_ptr<CMailTextDecoder> m_decoder;
  std::u16string m_notice;
  std::filesystem::path m_dataFolder;
  AttachmentWorkFolder m_work;
  std::vector<ShownAttachment> m_attachments;
  const QFont* m_titleFont = nullptr;
  // The text log while a page is painted (null otherwise).
  std::unique_ptr<CXXFile> m_rowLog;
  bool m_inPaint = false;
  bool m_history = false;
  // The cursor is being placed: its move shows nothing.
  bool m_placing = false;
};

}  // namespace taruvo
