// The dialog that opens and saves a mail's attached files (see
// CExtractAttachedFilesDialog.h).
#include "compose/ui/CExtractAttachedFilesDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "ui/attachments/AttachmentSaveDialog.h"
#include "ui/reading/AttachmentListFrame.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// The wait cursor while the window writes a file.
class ExtractWaitCursor {
 public:
  // Override cursors form a stack in Qt, so each set needs one restore; tying the pair to a scope
  // keeps them balanced on every way out.
  ExtractWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~ExtractWaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor twice for one set.
  ExtractWaitCursor(const ExtractWaitCursor&) = delete;
  ExtractWaitCursor& operator=(const ExtractWaitCursor&) = delete;
};

}  // namespace

// List row n stands for m_files[n]: the rows are added in that order and neither side changes
// afterwards. UpdateButtons, OpenSelected and SaveSelected index m_files by row, so sorting the
// list or dropping a row would make them act on the wrong file.
CExtractAttachedFilesDialog::CExtractAttachedFilesDialog(std::vector<AttachedFileEntry> files,
                                                         AttachmentListFrame* frame, QWidget* parent)
    : QDialog(parent), m_files(std::move(files)), m_frame(frame), m_list(new QListWidget) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("添付ファイル取り出し"));
  auto* grid = new QGridLayout(this);
  auto* label = new QLabel(QStringLiteral("添付されているファイル(&F)"));
  label->setBuddy(m_list);
  grid->addWidget(label, 0, 0);
  m_list->setObjectName(QString::number(kListId));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const AttachedFileEntry& file : m_files) m_list->addItem(ToQString(WideFromPath(file.path.filename())));
  // The list spans grid rows 1 to 7; the six buttons take rows 1 to 6 beside it, and the warning
  // follows in row 8.
  grid->addWidget(m_list, 1, 0, 7, 1);
  m_open = AddButton("開く", kOpenId);
  m_save = AddButton("名前をつけて保存(&S)...", kSaveId);
  m_openConverted = AddButton("コード変換して開く(&O)", kOpenConvertedId);
  m_saveConverted = AddButton("コード変換して名前をつけて保存(&V)", kSaveConvertedId);
  QPushButton* close = AddButton("閉じる", kCloseId);
  QPushButton* help = AddButton("ヘルプ", kHelpId);
  help->setEnabled(false);  // the program has no help file
  int row = 1;
  for (QPushButton* button : {m_open, m_save, m_openConverted, m_saveConverted, close, help}) {
    grid->addWidget(button, row++, 1);
  }
  auto* warning = new QLabel(QStringLiteral(
      "警告：ファイルを「開く」とコンピュータウィルスに感染する危険があります。"
      "不審な添付ファイルを不用意に開かないでください。"));
  warning->setWordWrap(true);
  grid->addWidget(warning, 8, 0, 1, 2);
  connect(m_open, &QPushButton::clicked, this, [this] { OpenSelected(false); });
  connect(m_openConverted, &QPushButton::clicked, this, [this] { OpenSelected(true); });
  connect(m_save, &QPushButton::clicked, this, [this] { SaveSelected(false); });
  connect(m_saveConverted, &QPushButton::clicked, this, [this] { SaveSelected(true); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The setting is read at each double click, so a change made while the dialog is open counts.
  connect(m_list, &QListWidget::itemDoubleClicked, this,
          [this] { OpenSelected(CurrentMailWindowSettings().convertAttachedTextFile); });
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CExtractAttachedFilesDialog::UpdateButtons);
  // Nothing is selected yet, so this starts the open and save buttons disabled.
  UpdateButtons();
}

QPushButton* CExtractAttachedFilesDialog::AddButton(const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QString::number(id));
  // Push buttons in a QDialog are auto-default otherwise, and Enter in the list could then press
  // one of them.
  button->setAutoDefault(false);
  return button;
}

std::vector<int> CExtractAttachedFilesDialog::SelectedLines() const {
  std::vector<int> lines;
  // Walking the rows gives them in list order, whatever order the user selected them in.
  for (int row = 0; row < m_list->count(); ++row) {
    if (m_list->item(row)->isSelected()) lines.push_back(row);
  }
  return lines;
}

void CExtractAttachedFilesDialog::UpdateButtons() {
  const std::vector<int> lines = SelectedLines();
  const bool any = !lines.empty();
  // One convertible file among the selected lines is enough to enable both conversion buttons.
  const bool convertible = std::any_of(lines.begin(), lines.end(), [this](int row) {
    return m_files[static_cast<std::size_t>(row)].convertible;
  });
  m_open->setEnabled(any);
  m_save->setEnabled(any);
  m_openConverted->setEnabled(convertible);
  m_saveConverted->setEnabled(convertible);
}

// Each selected file is first written to its own path by the window and then opened. The rows are
// collected before the loop, so opening a file cannot disturb the walk.
void CExtractAttachedFilesDialog::OpenSelected(bool convert) {
  bool nestedOpened = false;
  for (int row : SelectedLines()) {
    const AttachedFileEntry& file = m_files[static_cast<std::size_t>(row)];
    bool written = false;
    {
      // The inner block ends the wait cursor before the file is opened or the next one is tried.
      ExtractWaitCursor wait;
      // Without a frame this stays false and the file is skipped, so the OpenAttachment call below
      // never meets a null pointer.
      written = m_frame != nullptr && m_frame->ExtractAttachment(file.index, file.path, convert);
    }
    if (!written) continue;
    // The window opens it as its own icon list would: a nested mail with the
    // shown mail as its origin, a file through the shell-open gate.
    m_frame->OpenAttachment(file.index);
    nestedOpened = nestedOpened || file.messagePart;
  }
  // Closes only after the loop, so that the files selected after a nested mail are still opened.
  if (nestedOpened) reject();
}

void CExtractAttachedFilesDialog::SaveSelected(bool convert) {
  // Asked once, so the save dialogs of one run all start from the same folder.
  const fs::path folder = InitialAttachmentSaveFolder();
  for (int row : SelectedLines()) {
    const AttachedFileEntry& file = m_files[static_cast<std::size_t>(row)];
    const std::optional<fs::path> chosen = AskSavePath(WideFromPath(file.path.filename()), folder);
    // Cancelling one save dialog skips that file only; the next selected file is still asked for.
    if (!chosen) continue;
    // Paints at once: the writing below runs before control returns to the event loop, and the
    // area the save dialog covered would stay unpainted until then.
    repaint();
    bool written = false;
    {
      ExtractWaitCursor wait;
      written = m_frame != nullptr && m_frame->ExtractAttachment(file.index, *chosen, convert);
    }
    if (written) TellUser(WideFromPath(*chosen) + u" ファイルへ保存しました。", UserPrompt::Kind::Information);
  }
}

std::optional<fs::path> CExtractAttachedFilesDialog::AskSavePath(const std::u16string& name, const fs::path& folder) {
  return AskAttachmentSavePath(this, name, folder);
}

}  // namespace taruvo
