// The mail window's commands on the articles selected in its title list:
// delete, move to another mailbox, the selection helpers, mark changes,
// thread selection, compaction, deleting attachments, duplicate detection,
// the download marks and the Rid'o Zed candidates of the senders. Each
// works on the store through the title document's lock and refreshes the
// views through the change hints; a refused lock does nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/articles/ArticleCommandHost.h"
#include "ui/mailwindow/CTTitleDoc.h"

namespace taruvo {

class CMailArticleData;
class CTTitleView;

class ArticleCommands {
 public:
  ArticleCommands(CTTitleView& view, ArticleCommandHost& host, std::filesystem::path dataFolder);

  // Asks first when ConfirmBeforeDelete is on, then RemoveSelected.
  void DeleteSelected();
  // Drops the selected articles: the panes clear, every view of the
  // document steps off them, the store removes them; the first selected
  // row (or, past the end, the last row) becomes current.
  void RemoveSelected();
  // Moves the selected articles to the mailbox the move-target dialog
  // chooses, when the data folder's volume has room for them. All or
  // nothing: the store copies and removes under the exclusive locks of both
  // rooms, journaled against a crash. A move that fails leaves every
  // window's cursor, shown mail and marks as they were.
  void MoveSelected();
  // Required free bytes of a move: R*n*1.2 + 65536 + ((S+2)*n + L)*1.2 +
  // 65536 for n records of size R with status lines of S bytes and texts
  // of L bytes in all.
  static uint64_t MoveSpaceNeeded(uint64_t count, uint64_t textBytes, uint64_t recordSize, uint64_t statusLength);

  void SelectAll();
  void InvertSelection();
  // The select-marked dialog, then the rows' selection by the chosen test;
  // the count of selected rows is told. The dialog starts on the mark of
  // the current browse mode (browseMode: its code, 100 unread ... 1000
  // diamond).
  void SelectMarked(int32_t browseMode);
  // The same with the choice made (no dialog); the number of rows selected.
  int ApplySelectMarked(const SelectMarkedChoice& choice);
  static int MarkIndexOfBrowseMode(int32_t browseMode);
  // The cursor article's whole thread, or its subtree.
  void SelectThread();
  void SelectSubtree();
  bool CanSelectThread();

  // flags := ((flags | set) & ~clear) ^ toggle on the selected articles.
  void ChangeMarks(uint32_t set, uint32_t clear, uint32_t toggle);
  // The download mark (0 off, 2 on, 3 toggle) of the selected articles'
  // server items.
  void SetDownloadMark(int mode);
  void ReserveDownload();
  void CompactStore();
  void DeleteAttachments();
  void DetectDuplicates();
  // The Rid'o Zed list in its adding mode with the recipients' addresses.
  void WhosWho();
  // How many rows are selected.
  int SelectedCount() const;

  static constexpr char16_t kConfirmDelete[] = u"選択されている項目をログから削除します。よろしいですか？";
  static constexpr char16_t kNoDiskSpace[] = u"ディスク空き容量が充分ではありません。";
  static constexpr char16_t kAccessRunning[] = u"通信中はこの操作はできません。";
  static constexpr char16_t kSelectedCountSuffix[] = u"個のアーティクルが選択されています。";

 private:
  CTTitleDoc& Doc() const;
  // Shows what the store kept for the user.
  void ShowReports();
  // A store operation that lets events run is in progress: nothing that
  // changes a store may start.
  static bool StoreBusy();
  // After articles left: the first selected row becomes current and is
  // shown, or past the end the last row becomes current.
  void ResumeAt(int firstRow);
  // Flags the selected articles for removal and moves every window of the
  // document off them (step: how each cursor moves); false when none is
  // selected or the store is held. firstRow: the first selected row.
  bool StepOffSelected(int& firstRow, TitleDocView::CursorStep step);
  void FollowRecordSelection(CMailArticleData& store);

  CTTitleView& m_view;
  ArticleCommandHost& m_host;
  std::filesystem::path m_dataFolder;
};

}  // namespace taruvo
