// Saving TODOLIST.DAT with memory of failure: a failed save leaves the list
// marked unsaved, so that it is written again at the next chance, and is
// told once until a save succeeds again, so that a lost sent state is never
// silent and never told at every sent mail.
#pragma once

#include <atomic>
#include <filesystem>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CToDoList;

class ToDoListSaves {
 public:
  explicit ToDoListSaves(std::filesystem::path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

  // Writes the list (the caller holds the to-do lock). A failure is returned
  // with its text the first time after a success, and without text (a
  // silent refusal) while it keeps failing.
  Outcome Save(const CToDoList& list);
  // Writes the list again when the last save failed.
  Outcome SaveIfUnsaved(const CToDoList& list);
  bool Unsaved() const { return m_unsaved.load(); }
  const std::filesystem::path& DataFolder() const { return m_dataFolder; }

 private:
  std::filesystem::path m_dataFolder;
  std::atomic<bool> m_unsaved{false};
  std::atomic<bool> m_told{false};
};

}  // namespace taruvo
