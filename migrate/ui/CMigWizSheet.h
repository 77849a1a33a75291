// The migration wizard: the predecessor's data folder (146), its mailboxes
// with the disk space they need (147) and the start (148); Finish imports
// every ticked mailbox into a room of its own. While the wizard works on a
// folder it holds that folder's EXCL.DAT locked, as our own data folder's
// is, so that the predecessor cannot run on it meanwhile.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/ExclusionFile.h"
#include "migrate/MigrationSource.h"
#include "ui/bars/CXWizardFolderPage.h"
#include "ui/bars/CXWizardSheet.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace taruvo {

class CRoomInfoArray;
class OldLogQuestions;
class OldMailBoxImportHost;

// What the wizard's import needs of the program.
struct MigrationServices {
  CRoomInfoArray* registry = nullptr;
  OldMailBoxImportHost* host = nullptr;
  OldLogQuestions* questions = nullptr;
  QWidget* mainWindow = nullptr;
  std::filesystem::path dataFolder;  // whose free space the estimate is held against
  // A cache phase over imported rooms ran to its end (clears the pending
  // mark of one broken off before).
  std::function<void()> cachePhaseCompleted;
};

class CMigWizSheet;

class CMigWizFolderPage : public CXWizardFolderPage {
 public:
  static constexpr Ids kIds{146, 1461, 1462};
  static constexpr int kPageId = kIds.page;
  explicit CMigWizFolderPage(CMigWizSheet& sheet);
  void OnSetActive() override;
  bool Validate() override;

 private:
  CMigWizSheet& m_sheet;
};

class CMigWizMailBoxPage : public CXWizardPage {
 public:
  static constexpr int kPageId = 147;
  static constexpr int kListId = 1471;
  static constexpr int kNeededId = 1472;
  static constexpr int kFreeId = 1473;
  explicit CMigWizMailBoxPage(CMigWizSheet& sheet);
  void OnSetActive() override;
  // Next: the ticked mailboxes become the chosen ones.
  bool Validate() override;
  // Leaving the page (Back too): refused while the estimate is not below
  // the free space.
  bool OnKillActive() override;
  void OnSourceChanged() { m_refill = true; }
  QListWidget* List() const { return m_list; }
  uint64_t Estimate() const;

 private:
  void ShowSizes();

  CMigWizSheet& m_sheet;
  QListWidget* m_list;
  QLabel* m_needed;
  QLabel* m_free;
  bool m_refill = true;
  std::vector<MigrationMailbox> m_sizes;
};

class CMigWizSheet : public CXWizardSheet {
 public:
  // What the lock question's buttons answer.
  enum class LockAnswer { Abort, Retry, Ignore };
  // The message shown before the folder is locked.
  static constexpr std::u16string_view kStopPredecessorNote =
      u"取り込み元のLurabetが起動している場合は、Lurabetを終了してからOKを押してください。\r\n\r\n"
      u"起動していない場合は、そのままOKを押してください。";
  static constexpr std::u16string_view kPredecessorRunning =
      u"Lurabetが起動しているようです。終了してから再試行を選んでください。";

  CMigWizSheet(MigrationServices services, QWidget* parent);
  ~CMigWizSheet() override;

  // Cancel asks first ("中止しますか？").
  void reject() override;

  // Takes the source lock (false only when the user gave up).
  bool LockPredecessorFolder();
  void ReleaseLock();
  bool LockHeld() const { return m_lock.Owned(); }
  // After Finish: every chosen mailbox into a room.
  void ImportCheckedMailBoxes();

  // The folder browser and the lock question; tests replace them.
  std::function<std::optional<std::filesystem::path>()> browse;
  std::function<LockAnswer()> askLockHeld;
  // Free bytes of the data folder's volume; tests replace it.
  std::function<uint64_t()> freeSpace;

  CMigWizFolderPage* FolderPage() const { return m_folderPage; }
  CMigWizMailBoxPage* MailBoxPage() const { return m_mailBoxPage; }

  std::filesystem::path source;
  PredecessorSettings settings;
  std::vector<std::u16string> chosen;

 private:
  MigrationServices m_services;
  ExclusionFile m_lock;
  CMigWizFolderPage* m_folderPage;
  CMigWizMailBoxPage* m_mailBoxPage;
};

// The wizard, run modally; the import after Finish. True when finished.
bool RunMigrationWizard(const MigrationServices& services, QWidget* parent);

}  // namespace taruvo
