// The migration wizard's pages and its import.
#include "migrate/ui/CMigWizSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/FolderPicker.h"
#include "foundation/ui/QtText.h"
#include "migrate/OldLogQuestions.h"
#include "migrate/OldMailBoxImport.h"
#include "migrate/ui/CLogMigStateDialog.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/services/LongOperation.h"
#include "ui/bars/WrappedLabel.h"

namespace taruvo {

namespace {

// Lets the user pick the predecessor's data folder and its mailboxes, then imports the ticked ones
// after the wizard is accepted. The folder page stores the source in the sheet, locks it, reads
// its settings and tells the mailbox page to refill; the mailbox page turns its ticks into a space
// estimate and into the names in chosen. A lock that was obtained lasts until the folder page is
// shown again or the sheet is destroyed, so the import has to run while the sheet still exists.
CMigWizSheet::LockAnswer AskWithMessageBox(QWidget* parent) {
  const auto answer = QMessageBox::warning(parent, QString(), ToQString(CMigWizSheet::kPredecessorRunning),
                                           QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
                                           QMessageBox::Retry);
  if (answer == QMessageBox::Retry) return CMigWizSheet::LockAnswer::Retry;
  if (answer == QMessageBox::Ignore) return CMigWizSheet::LockAnswer::Ignore;
  // Whatever is neither Retry nor Ignore counts as Abort, so dismissing the box never lets the
  // wizard go on.
  return CMigWizSheet::LockAnswer::Abort;
}

}  // namespace

CMigWizFolderPage::CMigWizFolderPage(CMigWizSheet& sheet)
    : CXWizardFolderPage(kIds,
                         {QStringLiteral("Lurabetデータの取り込み　取り込み元フォルダの指定"),
                          {QStringLiteral("取り込み元のLurabetのデータフォルダ（Setting.datファイルがあるフォルダ）を指定してください。")},
                          QString(), QStringLiteral("参照...")},
                         [&sheet] { return sheet.browse(); }),
      m_sheet(sheet) {}

// Coming back to this page gives up the lock, since another folder may be chosen now; Validate
// takes it again.
void CMigWizFolderPage::OnSetActive() { m_sheet.ReleaseLock(); }

bool CMigWizFolderPage::Validate() {
  const std::optional<std::u16string> text = FolderText();
  if (!text) return false;
  const std::filesystem::path folder = PathFromWide(*text);
  if (!IsPredecessorFolder(folder)) {
    CurrentPrompt().Message(*text + u" Lurabetのデータフォルダではありません。", UserPrompt::Kind::Warning);
    return false;
  }
  // The source must be set before the lock is tried, because LockPredecessorFolder works on it.
  // The settings are read after the lock step, once the user has been told to stop the
  // predecessor.
  m_sheet.source = folder;
  CurrentPrompt().Message(CMigWizSheet::kStopPredecessorNote, UserPrompt::Kind::Information);
  if (!m_sheet.LockPredecessorFolder()) return false;
  m_sheet.settings = ReadPredecessorSettings(folder);
  // Runs on each successful pass, even with the same folder, so the mailbox page then starts again
  // with no ticks.
  m_sheet.MailBoxPage()->OnSourceChanged();
  return true;
}

CMigWizMailBoxPage::CMigWizMailBoxPage(CMigWizSheet& sheet) : CXWizardPage(kPageId), m_sheet(sheet) {
  setObjectName(IdName(kPageId));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Lurabetデータの取り込み　メールログ")));
  layout->addWidget(WrappedLabel(QStringLiteral("ログを取り込むLurabetのメールボックスにチェックをつけてください。")));
  m_list = new QListWidget;
  m_list->setObjectName(IdName(kListId));
  layout->addWidget(m_list, 1);
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(new QLabel(QStringLiteral("必要ディスク容量概算")));
  m_needed = new QLabel;
  m_needed->setObjectName(IdName(kNeededId));
  sizes->addWidget(m_needed);
  sizes->addSpacing(16);
  sizes->addWidget(new QLabel(QStringLiteral("空きディスク容量")));
  m_free = new QLabel;
  m_free->setObjectName(IdName(kFreeId));
  sizes->addWidget(m_free);
  sizes->addStretch(1);
  layout->addLayout(sizes);
  connect(m_list, &QListWidget::itemChanged, this, [this] { ShowSizes(); });
}

void CMigWizMailBoxPage::OnSetActive() {
  // Without a newly confirmed source the list and its ticks stay, as when the user returns from
  // the start page; the free space is still asked for afresh.
  if (!m_refill) {
    ShowSizes();
    return;
  }
  // Creating and ticking items would emit itemChanged and run ShowSizes for each row. With the
  // list's signals blocked, the sizes are shown once at the end.
  const QSignalBlocker quiet(m_list);
  m_list->clear();
  std::vector<Failure> problems;
  m_sizes = ListMigrationMailboxes(m_sheet.source, m_sheet.settings, problems);
  for (const Failure& problem : problems) ShowFailure(problem, UserPrompt::Kind::Warning);
  // Row i of the list stands for m_sizes[i]. Estimate relies on this, so the list must not be
  // sorted or filtered by itself.
  for (const MigrationMailbox& mailbox : m_sizes) {
    auto* item = new QListWidgetItem(ToQString(mailbox.name), m_list);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  m_refill = false;
  ShowSizes();
}

uint64_t CMigWizMailBoxPage::Estimate() const {
  std::vector<MigrationMailbox> ticked;
  // Ticks on rows 0 and 2 of three pass m_sizes[0] and m_sizes[2] to the estimate. The second
  // bound keeps the index inside m_sizes should the list be longer.
  for (int i = 0; i < m_list->count() && static_cast<size_t>(i) < m_sizes.size(); ++i) {
    if (m_list->item(i)->checkState() == Qt::Checked) ticked.push_back(m_sizes[static_cast<size_t>(i)]);
  }
  return EstimateMigrationSpace(ticked, IsThirdGeneration(m_sheet.settings.version));
}

void CMigWizMailBoxPage::ShowSizes() {
  m_needed->setText(ToQString(NeededSpaceText(Estimate())));
  m_free->setText(ToQString(FreeSpaceText(m_sheet.freeSpace())));
}

bool CMigWizMailBoxPage::OnKillActive() {
  // Leaving the page either way, Back included, asks for the room.
  if (Estimate() >= m_sheet.freeSpace()) {
    CurrentPrompt().Message(u"ディスク空き容量が足りません。", UserPrompt::Kind::Warning);
    return false;
  }
  return true;
}

bool CMigWizMailBoxPage::Validate() {
  // This can run again after Back, so names from an earlier pass are dropped first. An empty
  // choice is accepted here and reported by ImportCheckedMailBoxes.
  m_sheet.chosen.clear();
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->checkState() == Qt::Checked) m_sheet.chosen.push_back(FromQString(m_list->item(i)->text()));
  }
  return true;
}

CMigWizSheet::CMigWizSheet(MigrationServices services, QWidget* parent)
    : CXWizardSheet(parent), m_services(std::move(services)) {
  setWindowTitle(QString());
  // The folder browser starts at the folder typed on the page.
  browse = [this]() -> std::optional<std::filesystem::path> {
    const std::optional<std::u16string> folder = ShowFolderBrowser(this, FromQString(m_folderPage->Folder()->text()));
    if (!folder) return std::nullopt;
    return PathFromWide(*folder);
  };
  // The pages call these function members through the sheet at the time of use, so a replacement
  // set after construction takes effect.
  askLockHeld = [this] { return AskWithMessageBox(this); };
  // The folder is copied from m_services because the parameter has already been moved from. A
  // failed query counts as 0 bytes free, which no estimate is below.
  freeSpace = [folder = m_services.dataFolder]() -> uint64_t {
    std::error_code ec;
    const auto space = std::filesystem::space(folder, ec);
    return ec ? 0 : space.available;
  };
  m_folderPage = new CMigWizFolderPage(*this);
  m_mailBoxPage = new CMigWizMailBoxPage(*this);
  auto* go = new CXWizardPage(148);
  go->setObjectName(IdName(148));
  auto* goLayout = new QVBoxLayout(go);
  goLayout->addWidget(new QLabel(QStringLiteral("Lurabetデータの取り込み　開始")));
  goLayout->addWidget(
      WrappedLabel(QStringLiteral("パラメータの指定が完了しました。[完了] ボタンを押すと取り込みを開始します。")));
  goLayout->addStretch(1);
  AddPage(m_folderPage);
  AddPage(m_mailBoxPage);
  AddPage(go);
  resize(520, 380);
}

CMigWizSheet::~CMigWizSheet() { ReleaseLock(); }

void CMigWizSheet::reject() {
  if (CurrentPrompt().YesNo(u"中止しますか？", false)) CXWizardSheet::reject();
}

void CMigWizSheet::ReleaseLock() { m_lock.Release(); }

bool CMigWizSheet::LockPredecessorFolder() {
  // A lock on a previously chosen folder must not outlive the change of source.
  ReleaseLock();
  for (;;) {
    // Only an EXCL.DAT that is there is held: without one the wizard goes on
    // without a lock, and the predecessor's folder gets no file of ours.
    const ExclusionFile::Result result = m_lock.AcquireExisting(source);
    if (result != ExclusionFile::Result::kHeld) return true;  // locked, or no lock to be had
    switch (askLockHeld()) {
      case LockAnswer::Abort:
        return false;
      case LockAnswer::Ignore:
        // Going on here leaves the wizard without the lock, so a true result does not mean that
        // LockHeld is true.
        return true;
      case LockAnswer::Retry:
        // Leaves the switch but not the loop, so the lock is tried again until it is free or the
        // user picks another answer.
        break;
    }
  }
}

void CMigWizSheet::ImportCheckedMailBoxes() {
  if (chosen.empty()) {
    CurrentPrompt().Message(
        u"取り込み元のメールボックスがひとつもチェックされていないため、ログの取り込みを行いません。",
        UserPrompt::Kind::Information);
    return;
  }
  if (m_services.registry == nullptr || m_services.host == nullptr) return;
  // Idle work waits while the import turns the event loop.
  const LongOperationScope longOperation;
  LogMigStateProgress progress(m_services.mainWindow);
  OldMailBoxImport import(*m_services.registry, *m_services.host, progress,
                          m_services.questions != nullptr ? *m_services.questions : CurrentOldLogQuestions());
  const bool thirdGeneration = IsThirdGeneration(settings.version);
  for (const std::u16string& name : chosen) {
    const OldMailBoxImportResult result =
        import.ImportOldMailBox(OldMailBoxImportRequest{source, name, thirdGeneration, settings.memberIds});
    // Messages are shown after each mailbox, and the loop then goes on with the next name.
    for (const Failure& message : result.messages) ShowFailure(message, UserPrompt::Kind::Warning);
  }
}

bool RunMigrationWizard(const MigrationServices& services, QWidget* parent) {
  CMigWizSheet sheet(services, parent);
  if (sheet.exec() != QDialog::Accepted) return false;
  // The sheet is still in scope, so a lock taken on the source covers the whole import and is
  // released on return.
  sheet.ImportCheckedMailBoxes();
  return true;
}

}  // namespace taruvo
