// The running program's to-do list.
#include "appcore/datafiles/ProgramToDoList.h"

#include <cstdio>

#include "appcore/IdleFlags.h"
#include "compose/forward/CFwdAttachedFileData.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/upload/UploadSweep.h"
#include "compose/wizard/CMailWizardData.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "platform/outcome/Outcome.h"
#include "platform/process/ProgramFolder.h"
#include "platform/services/UiPost.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {
namespace {

// The file checks for vanished drafts run at most this often.
constexpr uint64_t kMissingCheckMs = 1'000;

// Works on the container and the saver of the ProgramToDoList that made it, and keeps references
// into that object, so it must be destroyed first.
class ToDoListFiles final : public SubsystemFiles {
 public:
  ToDoListFiles(ProgramToDoList& program, const AppSettings& settings, const std::function<bool(uint32_t)>& exists,
                std::function<std::time_t()> clock)
      : m_program(program), m_settings(settings), m_exists(exists), m_clock(std::move(clock)) {}
  std::string_view FileName() const override { return "TODOLIST.DAT"; }

  void Load() override {
    CToDoListHandle handle(m_program.Container());
    CToDoList& list = LockToDoList(handle);
    const ToDoLoadReport report = LoadToDoList(list, m_program.Saves().DataFolder());
    for (const std::u16string& message : report.messages) {
      ShowFailure(Failure{m_program.Saves().DataFolder() / "TODOLIST.DAT", u" " + message}, UserPrompt::Kind::Warning);
    }
    // Executed items are purged by the settings and the clock as they stand at load; any
    // DeleteToDoItem other than 0 counts as on.
    list.PurgeExecuted(m_clock(), PurgeSettings{m_settings.DeleteToDoItem != 0, m_settings.ToDoItemDuration});
    (void)list.DropMissingAccounts(m_exists);
    // The header and footer choices of deleted accounts go with them; a
    // failed save has been told.
    (void)DropDeletedAccountsFromMailWizard(m_program.Saves().DataFolder(), m_exists);
  }

  bool Save() override {
    Outcome saved;
    {
      CToDoListHandle handle(m_program.Container());
      // The handle lives only in this block, so the failure below is told after the list has been
      // let go.
      saved = m_program.Saves().Save(LockToDoList(handle));
    }
    if (!saved) m_program.TellSaveFailure(saved.Error());
    return static_cast<bool>(saved);
  }

  void RelocatePaths(std::u16string_view oldFolder, std::u16string_view newFolder) override {
    CToDoListHandle handle(m_program.Container());
    // Changes the list in memory; writing it is left to a later save.
    LockToDoList(handle).RelocatePaths(oldFolder, newFolder);
  }

 private:
  ProgramToDoList& m_program;
  const AppSettings& m_settings;
  // Refers to the account check in the owner's environment, not to a copy.
  const std::function<bool(uint32_t)>& m_exists;
  std::function<std::time_t()> m_clock;
};

}  // namespace

// The callbacks given to m_reservations read the settings and the clock at each call, so later
// changes reach them. The values copied into m_env in the body, such as showToName, stay as they
// were at construction. The accounts, settings and flags are held by reference and must outlive
// this object.
ProgramToDoList::ProgramToDoList(const std::filesystem::path& dataFolder, const CAccountArray& accounts,
                                 const AppSettings& settings, IdleFlags& flags, CCyclicTextLog* errorLog,
                                 std::function<std::time_t()> clock)
    : m_settings(settings),
      m_flags(flags),
      m_errorLog(errorLog),
      m_clock(clock ? std::move(clock) : [] { return std::time(nullptr); }),
      m_groups(std::make_unique<NoDistributionGroups>()),
      m_saves(dataFolder),
      m_reservations(
          m_container, m_saves,
          [this] { return PurgeSettings{m_settings.DeleteToDoItem != 0, m_settings.ToDoItemDuration}; },
          [this] { return static_cast<int64_t>(m_clock()); },
          [this](const Failure& failure) {
            // The access thread saves after each sent mail; the user hears
            // of a failure on the user-interface thread.
            if (!PostToUi([this, failure] { TellSaveFailure(failure); })) {
              // Reached when the job could not be posted. TellSaveFailure does not run then, so
              // the message goes to stderr and not to the error log.
              std::fprintf(stderr, "taruvo: %s\n", Utf16ToUtf8(failure.Message()).c_str());
            }
          }) {
  ReadBreakCharacters();
  m_env.dataFolder = dataFolder;
  // Looks the account up at each call, so accounts added or deleted later are seen; an unknown id
  // gives an empty address.
  m_env.accountAddress = [&accounts](uint32_t id) {
    const CAccountData* account = accounts.FindById(id);
    return account != nullptr ? account->Address : std::u16string();
  };
  m_env.accountExists = [&accounts](uint32_t id) { return accounts.FindById(id) != nullptr; };
  m_env.userMessageIdAllowed = settings.KeepUserMessageId != 0;
  m_env.groups = m_groups.get();
  m_env.builder.showToName = settings.ShowToName != 0;
  m_env.builder.typeFolders = {dataFolder, ProgramFolder()};
  // The upload folder is asked for once, after dataFolder has been set above, and the callback
  // keeps that path.
  m_env.builder.attachmentRecord = [upload = m_env.UploadFolder()](const std::filesystem::path& path) {
    return ForwardAttachmentRecord(path, upload);
  };
  m_env.noBeginChars = &m_noBegin;
  m_env.noEndChars = &m_noEnd;
  // Installed last, when every field is filled. The previous environment is kept for the
  // destructor to put back.
  m_previousEnv = SetToDoEnvironment(&m_env);
}

// Runs before the members are destroyed, so the installed environment never points at dead ones.
// Nested objects must end in reverse order of creation for the right one to come back.
ProgramToDoList::~ProgramToDoList() { SetToDoEnvironment(m_previousEnv); }

void ProgramToDoList::UseDistributionGroups(std::unique_ptr<DistributionGroups> groups) {
  // The assignment destroys the old groups, and m_env.groups is a plain pointer to them until the
  // next line renews it. The two lines belong together.
  m_groups = std::move(groups);
  m_env.groups = m_groups.get();
}

std::unique_ptr<SubsystemFiles> ProgramToDoList::MakeFiles() {
  return std::make_unique<ToDoListFiles>(*this, m_settings, m_env.accountExists, m_clock);
}

void ProgramToDoList::IdleChecks(bool uploadChanged, uint64_t tickMs) {
  // The gap must exceed the limit: with the last check at 5000, a tick of 6000 is not yet due and
  // 6001 is.
  const bool missingDue = tickMs - m_lastMissingCheck > kMissingCheckMs;
  if (missingDue) m_lastMissingCheck = tickMs;
  Outcome saved;
  {
    CToDoListHandle handle(m_container);
    CToDoList& list = LockToDoList(handle);
    bool changed = false;
    if (uploadChanged && list.CheckFilesChanged()) changed = true;
    // A separate test, not joined to the one above with "or", so that a changed file does not put
    // off the check for missing ones.
    if (missingDue && list.CheckFilesMissing()) changed = true;
    if (changed) m_flags.todoChanged = true;
    // Runs at every idle call, even when neither check found anything, and so also writes changes
    // made elsewhere that are still unsaved.
    saved = m_saves.SaveIfUnsaved(list);
  }
  if (!saved) TellSaveFailure(saved.Error());
}

int ProgramToDoList::DropDeletedAccountsFromToDoList() {
  (void)DropDeletedAccountsFromMailWizard(m_saves.DataFolder(), m_env.accountExists);
  int dropped = 0;
  Outcome saved;
  {
    CToDoListHandle handle(m_container);
    CToDoList& list = LockToDoList(handle);
    dropped = list.DropMissingAccounts(m_env.accountExists);
    // Without a dropped item there is no save and no changed flag. The mail wizard's choices have
    // been cleaned by then and are not part of the count.
    if (dropped == 0) return 0;
    saved = m_saves.Save(list);
  }
  // Set even when the save failed, because the list in memory has changed.
  m_flags.todoChanged = true;
  if (!saved) TellSaveFailure(saved.Error());
  return dropped;
}

// Raises the flag only; it neither checks nor saves the list.
void ProgramToDoList::MarkChanged() { m_flags.todoChanged = true; }

void ProgramToDoList::SweepAtExit() {
  CToDoListHandle handle(m_container);
  SweepUploadFolder(LockToDoList(handle), m_settings.DeleteStxFile != 0);
}

void ProgramToDoList::ReadBreakCharacters() {
  // Cleared before it is filled, so characters taken out of the setting do not linger. m_env
  // points at these two tables, so a refill needs no change there.
  m_noBegin.Clear();
  m_noBegin.Set(m_settings.MesEditBadForBegin, true);
  m_noEnd.Clear();
  m_noEnd.Set(m_settings.MesEditBadForEnd, true);
}

void ProgramToDoList::TellSaveFailure(const Failure& failure) {
  if (failure.text.empty()) return;  // told already
  // Logged before the prompt is shown, so the entry does not depend on the user's answer; the log
  // is optional.
  if (m_errorLog != nullptr) m_errorLog->AddText(failure.Message());
  ShowFailure(failure, UserPrompt::Kind::Error);
}

}  // namespace taruvo
