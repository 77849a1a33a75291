// The to-do list of the running program: the list with its lock, its saves
// of TODOLIST.DAT, the environment its items read (data folder, accounts,
// settings), its side of an access, the checks of the idle pass and the
// clean-up of UPLOAD/ at exit. Made when start-up loads the data objects
// and freed with them.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include "appcore/datafiles/SubsystemFiles.h"
#include "codec/linebreak/CUnicodeMap.h"
#include "compose/draft/DistributionGroups.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoListReservations.h"
#include "compose/todo/ToDoListSaves.h"

namespace taruvo {

class CAccountArray;
class CCyclicTextLog;
struct AppSettings;
struct IdleFlags;

class ProgramToDoList {
 public:
  // Installs the environment of the items; the destructor removes it.
  ProgramToDoList(const std::filesystem::path& dataFolder, const CAccountArray& accounts, const AppSettings& settings,
                  IdleFlags& flags, CCyclicTextLog* errorLog, std::function<std::time_t()> clock);
  ~ProgramToDoList();
  ProgramToDoList(const ProgramToDoList&) = delete;
  ProgramToDoList& operator=(const ProgramToDoList&) = delete;

  CToDoListContainer& Container() { return m_container; }
  // The control center shows the list again at the next idle pass.
  void MarkChanged();
  ToDoListSaves& Saves() { return m_saves; }
  AccessReservations& Reservations() { return m_reservations; }
  // TODOLIST.DAT as start-up and SaveAll see it: loading purges the sent
  // items past their time and forgets accounts that went away.
  std::unique_ptr<SubsystemFiles> MakeFiles();
  // The expansion of group names in drafts (none until this is called);
  // before any access runs.
  void UseDistributionGroups(std::unique_ptr<DistributionGroups> groups);

  // The idle pass: the drafts again when UPLOAD/ changed, the vanished ones
  // once a second, and a list whose last save failed written again.
  void IdleChecks(bool uploadChanged, uint64_t tickMs);
  // After accounts were deleted: their reservations lose their account (no
  // access takes them); the list is saved and shown anew when any changed.
  // The count of reservations changed.
  int DropDeletedAccountsFromToDoList();
  // The exit: what no reservation refers to leaves UPLOAD/.
  void SweepAtExit();
  // A failed save: into the error log and before the user (user-interface
  // thread).
  void TellSaveFailure(const Failure& failure);
  // MesEditBadForBegin or MesEditBadForEnd changed: the trial build breaks
  // lines with the new characters.
  void ReadBreakCharacters();

 private:
  const AppSettings& m_settings;
  IdleFlags& m_flags;
  CCyclicTextLog* m_errorLog;
  std::function<std::time_t()> m_clock;
  CUnicodeMapDynamic m_noBegin;
  CUnicodeMapDynamic m_noEnd;
  std::unique_ptr<DistributionGroups> m_groups;
  ToDoEnvironment m_env;
  const ToDoEnvironment* m_previousEnv = nullptr;
  CToDoListContainer m_container;
  ToDoListSaves m_saves;
  ToDoListReservations m_reservations;
  uint64_t m_lastMissingCheck = 0;
};

}  // namespace taruvo
