// The mail window: an MDI child frame holding a splitter with the title
// view above and the lower pane below. It restores the room's pane layout,
// moves the focus between the panes, hands keys and wheel notches to
// one-key browsing first, answers the internal notifications for its
// window, and routes the mail-window commands to its views.
#pragma once

#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/frames/CTaruvoChildWnd.h"
#include "appcore/workspace/CTitleWSData.h"
#include "store/room/CTArticleData.h"
#include "ui/hypertext/CTTextHTCtrl.h"
#include "ui/mailwindow/CTTitleDoc.h"
#include "ui/mailwindow/TitleViewFrame.h"
#include "ui/reading/AttachmentListFrame.h"

class QSplitter;
class QTimer;

namespace taruvo {

class CAttachedFilesBar;
struct ONEKEYSTEP;

class ArticleCommands;
class CLowerView;
class CRoomInfo;
class MailWindowCommandHost;
class CTTitleView;

class CTBrowserFrame : public CTaruvoChildWnd,
                       public TitleViewFrame,
                       public TextPaneFrame,
                       public AttachmentListFrame {
  Q_OBJECT

 public:
  // The panes: 0 the title list, 1 the text, 2 the attached-file list.
  enum Pane { kNoPane = -1, kTitlePane = 0, kTextPane = 1, kFilePane = 2 };

  // Shares the opened document with the other windows on it (the last
  // window to close takes it along); `record` (the room's window state,
  // owned by the caller; null for a further window on the document) and
  // `session` outlive the frame.
  CTBrowserFrame(std::shared_ptr<CTTitleDoc> doc, CTitleWSData* record, WindowSession& session,
                 const std::filesystem::path& dataFolder, QWidget* parent = nullptr);
  ~CTBrowserFrame() override;

  CTTitleDoc& Document() const { return *m_doc; }
  const std::shared_ptr<CTTitleDoc>& SharedDocument() const { return m_doc; }
  // The room's window state, taken over from a window on the same document
  // that closed (this one then counts as the room's window).
  void TakeOverRecord(CTitleWSData* record);
  // With several windows on one document each is numbered (1, 2, ...) and
  // titled "name:n"; 0 is the only window, titled by the room's name alone.
  void SetWindowNumber(int number);
  int WindowNumber() const { return m_windowNumber; }
  CTTitleView* TitleView() const { return m_title; }
  CLowerView* LowerView() const { return m_lower; }
  QSplitter* Splitter() const { return m_splitter; }
  CRoomInfo* GetRoom() const;
  // After a run over every mailbox (the file maintenance): the title, the
  // rows and the shown article read anew from the registry and the store.
  void ShowMailboxAgain();
  // The commands on the selected articles of this window.
  ArticleCommands& Articles() const { return *m_articles; }

  bool IsShowingArticle(uint32_t id) const;
  // The next and previous article commands go on across mailboxes through
  // moves the program installs (null: they stay in this window).
  using ArticleMoves = std::function<void(bool next, bool express)>;
  static void InstallArticleMoves(ArticleMoves moves);
  // The "no next (previous) article" report, with the setting's sound.
  static void ReportNoMoreArticle(bool next);
  int SelectNextArticle(bool fromCurrent, bool express);
  int SelectPreviousArticle(bool fromCurrent);
  int ShowArticle(uint32_t id);
  void ZoomTitlePane(int percent);
  int CurrentPane() const;
  // The least height at which a pane shows a few rows (the list its header
  // and three rows, the text three lines): a split that leaves either pane
  // less is not kept, and one read so is replaced by the initial zoom.
  int MinimumPaneHeight() const;

  // Told after the pane layout or placement changed (the owner writes the
  // room's "WS=" text).
  std::function<void()> onStateChanged;
  // Told once the window has agreed to close (it is deleted later).
  std::function<void()> onClosed;

  // TitleViewFrame.
  void SetPaneFocus(int request) override;
  void AttachmentsShown() override;
  void RecordPaneSize() override;
  void RecordScrollPosition(int top, int hpos) override;
  void NoMoreArticle(bool next) override;
  bool FocusInside() const override { return m_focusInside; }
  void OpenArticleListMenu(QPoint globalPoint) override;

  // The commands of the text's context menu in order, 0 a separator.
  std::vector<int> TextContextCommands();
  // TextPaneFrame: the text's context menu.
  void OpenTextContextMenu(QWidget& text, QPoint globalPoint) override;

  // AttachmentListFrame: writing an attached file out and opening a file
  // of the list (an enclosed mail in a nested-mail window).
  bool ExtractAttachment(uint32_t index, const std::filesystem::path& path, bool convert) override;
  void OpenAttachment(uint32_t index) override;

  // CTaruvoChildWnd.
  CommandTarget* ViewTarget() override { return &m_viewCommands; }
  void RestorePaneLayout() override;
  void PlacementApplied() override;
  // Both panes at their least height, and room for the list's columns.
  QSize UsableMinimumSize() const override;
  std::int64_t OnNotification(const Notification& notification) override;
  void OnRoomRenamedOrDeleted(const std::filesystem::path& logPath) override;

  // Carries out one code of a one-key sequence on this window; false when
  // the window has no views left to run it on (the sequence then ends).
  bool RunOneKeyStep(ONEKEYSTEP& step);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateTitle();
  // The send dialog for the shown article (new mail, reply, reply to all,
  // forward).
  void StartReply(std::uint32_t command);
  void AddViewCommands();
  void AddArticleCommands();
  // The header viewer on the one selected article's raw header lines.
  void ShowMailHeader();
  // What the window's store allows (reply, move, attachments, server lists).
  CTArticleData::Offers StoreOffers() const;
  // The splitter and the views in it, which the frame watches.
  std::array<QWidget*, 6> Panes() const;
  void WatchPanes();
  void ApplyImeSetting();
  bool HandleKey(QKeyEvent* event);
  bool IsActiveChild() const;
  void OnAreaActivation(QMdiSubWindow* window);
  void NoteStateChanged();
  // Applies the recorded title height or the initial zoom once the window
  // shows at its size (the area sizes it only then).
  void ApplyPendingLayout();

  std::shared_ptr<CTTitleDoc> m_doc;
  CTitleWSData* m_titleRecord;
  QSplitter* m_splitter = nullptr;
  CTTitleView* m_title = nullptr;
  CLowerView* m_lower = nullptr;
  // The attached-files bar, when AttachedFiles2x chose it at start-up.
  CAttachedFilesBar* m_bar = nullptr;
  // Timer 111: shows the title list until it is visible (InitHideTree).
  QTimer* m_showListTimer = nullptr;
  CommandTable m_viewCommands;
  std::filesystem::path m_dataFolder;
  std::unique_ptr<MailWindowCommandHost> m_commandHost;
  std::unique_ptr<ArticleCommands> m_articles;
  int m_activeRow = 0;  // the splitter row that was active last
  bool m_layoutRestored = false;
  bool m_pendingZoom = false;
  bool m_zoomQueued = false;
  bool m_heightQueued = false;  // a recorded title height waits for the last size
  int m_pendingHeight = -1;
  bool m_focusInside = false;
  bool m_wasActive = false;
  int m_windowNumber = 0;
};

}  // namespace taruvo
