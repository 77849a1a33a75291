// The nested-mail window's frame (see CNestMailFrame.h).
#include "app/frames/CNestMailFrame.h"

#include <QAction>
#include <QKeySequence>

#include "app/frames/CommandPopup.h"
#include "app/frames/ProgramReplies.h"
#include "appcore/CommandIds.h"
#include "appcore/NotificationCodes.h"
#include "compose/ui/CAttachedFilesBar.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "ui/reading/CHeaderViewerWnd.h"
#include "ui/reading/CNestMailView.h"
#include "ui/reading/ListedFileOpen.h"
#include "ui/reading/NestMailOpener.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

// Connects a nested mail's document to the widgets that show it and to the window's command table.
// The constructor chooses between the file bar and the view's own icon list, makes the frame the
// partner of the text and the list, and then registers commands that reach the mail through m_view
// and m_doc. OpenFile has to follow, as only it loads the mail and sets the title. From then on
// menu commands, attachment requests and notifications come in here and are passed to the
// document. The destructor undoes the wiring before the widgets go.
CNestMailFrame::CNestMailFrame(std::unique_ptr<CNestMailDoc> doc, WindowSession& session, QWidget* parent)
    : CTaruvoChildWnd(nullptr, session, parent), m_doc(std::move(doc)), m_view(new CNestMailView) {
  setAttribute(Qt::WA_DeleteOnClose);
  if (CurrentMailWindowSettings().attachedFiles2x) {
    // As in the mail window: the bar under the view, hidden while the mail
    // has no files, and the icon list left empty.
    m_bar = new CAttachedFilesBar;
    m_bar->SetFrame(this);
    setWidget(StackOverBar(m_view, m_bar));
    // The callback captures the frame and uses m_bar unchecked, so it may stay installed only
    // while the bar lives.
    m_doc->showFiles = [this](const std::vector<NestMailAttachment>& files) {
      std::vector<AttachedFileEntry> entries;
      for (const NestMailAttachment& file : files) entries.push_back({file.index, file.path, file.enclosedMail, file.text});
      m_bar->SetFiles(std::move(entries));
    };
  } else {
    setWidget(m_view);
  }
  m_view->Text().SetFrame(this);
  m_view->FileList().SetFrame(this);
  m_doc->SetView(m_view);
  AddCommands();
  // Ctrl+F4 closes the window, as it closes any child window.
  auto* closeWindow = new QAction(this);
  closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  // The shortcut works while the focus is in this window or a widget inside it, so the other child
  // windows can each have their own Ctrl+F4.
  closeWindow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(closeWindow, &QAction::triggered, this, &QWidget::close);
  addAction(closeWindow);
}

CNestMailFrame::~CNestMailFrame() {
  // The view goes before the document that shows itself in it.
  m_doc->SetView(nullptr);
  // m_doc is a member and outlives this body, so it must be left with neither the view nor a
  // callback into the bar.
  m_doc->showFiles = nullptr;
  m_bar = nullptr;
  // The content widget is either the view alone or the stack of view and bar, so this one delete
  // covers both layouts.
  delete widget();
  m_view = nullptr;
}

// The title is read from the document only after a successful load; on failure the window keeps
// the title it had.
bool CNestMailFrame::OpenFile(const std::filesystem::path& path) {
  if (!m_doc->OnOpenDocument(path)) return false;
  setWindowTitle(ToQString(m_doc->Title()));
  return true;
}

void CNestMailFrame::AddCommands() {
  CommandTable& c = m_commands;
  c.On(
      kCmdCopy, [this] { m_view->Text().Copy(); },
      [this](CommandState& s) { s.enabled = !m_view->Text().GetSelectedText().empty(); });
  c.On(kCmdSelectAll, [this] { m_view->Text().SelectAll(); });
  c.On(kCmdShowMailHeader, [this] { ShowHeader(); });
  // With the icon list there is no bar: the command is then disabled, and running it anyway does
  // nothing.
  c.On(
      kCmdAttachedFiles, [this] { if (m_bar) m_bar->OnExtract(); },
      [this](CommandState& s) { s.enabled = m_bar != nullptr && m_bar->CanExtract(); });
  const std::uint32_t compose[] = {kCmdReserveNewMail, kCmdReserveReply, kCmdReserveReplyToAll, kCmdReserveForward};
  // The position in the array is the kind that ComposeFrom takes, so the order must stay:
  // kCmdReserveForward at position 3 runs ComposeFrom(3).
  for (int kind = 0; kind < 4; ++kind) c.On(compose[kind], [this, kind] { ComposeFrom(kind); });
  const std::uint32_t fonts[] = {kCmdLowerPaneFont1, kCmdLowerPaneFont2, kCmdLowerPaneFont3, kCmdLowerPaneFont4};
  for (int n = 1; n <= 4; ++n) {
    // Font numbers start at 1 and the array at 0, so font 3 belongs to fonts[2]. n is captured by
    // value because the handlers run long after the loop.
    c.On(
        fonts[n - 1], [this, n] { m_doc->SetFontSelection(n); },
        [this, n](CommandState& s) {
          s.checked = m_doc->FontSelection() == n;
          s.text = TextFontMenuText(CurrentReadingPaneSettings(), n);
        });
  }
}

std::vector<int> CNestMailFrame::TextContextCommands() {
  return {static_cast<int>(kCmdCopy),          static_cast<int>(kCmdSelectAll),         0,
          static_cast<int>(kCmdShowMailHeader), 0,
          static_cast<int>(kCmdReserveNewMail), static_cast<int>(kCmdReserveReply),
          static_cast<int>(kCmdReserveReplyToAll), static_cast<int>(kCmdReserveForward)};
}

void CNestMailFrame::OpenTextContextMenu(QWidget& text, QPoint globalPoint) {
  RunCommandPopup(text, globalPoint, TextContextCommands());
}

// Without a replies object the command ends silently; without accounts the user is told why. The
// text selection is taken before the modal dialog opens.
void CNestMailFrame::ComposeFrom(int kind) {
  ProgramReplies* replies = CurrentProgramReplies();
  if (replies == nullptr) return;
  if (!replies->HasAccounts()) {
    TellUser(
        u"アカウントが設定されていないためメールを送信できません。\r\n[オプション]-[アカウント]でアカウントを設定してください。",
        UserPrompt::Kind::Information);
    return;
  }
  ReplySource source = m_doc->PrepareCompose(kind, m_view->Text().GetSelectedText(), *replies);
  replies->Dialog().ShowModal(source);
}

void CNestMailFrame::ShowHeader() {
  auto* viewer = new CHeaderViewerWnd;
  if (viewer->Create()) viewer->SetHeaderLines(m_doc->Header());
}

bool CNestMailFrame::ExtractAttachment(uint32_t index, const std::filesystem::path& path, bool convert) {
  const Outcome saved = m_doc->SavePart(index, path, convert);
  // A failure without a text is not shown, but the caller still gets false.
  if (!saved && !saved.Error().text.empty()) ShowFailure(saved.Error());
  return saved.Succeeded();
}

// The index is compared with each file's own index and is not a position in the list; an index
// that matches no file does nothing.
void CNestMailFrame::OpenAttachment(uint32_t index) {
  for (const NestMailAttachment& file : m_doc->Attachments()) {
    if (file.index != index) continue;
    (void)OpenListedFile(file.path, file.enclosedMail, m_doc->FontSelection(), m_doc->Origin());
    return;
  }
}

std::int64_t CNestMailFrame::OnNotification(const Notification& n) {
  switch (n.code) {
    case kNotifyDisplaySettings: m_doc->OnDisplaySettingsChanged(); return 1;
    case kNotifyLowerPaneFont: return m_doc->FontSelection();
    default: return CTaruvoChildWnd::OnNotification(n);
  }
}

}  // namespace taruvo
