// The automatic search for installed copies of the program: a stack of
// folders walked one folder per step, so that the window that runs it stays
// responsive and can stop it between steps. Each folder's listing is read
// once; no file is opened, and no symbolic link is followed, so a link that
// points back up the tree cannot make the search go round.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace taruvo {

// The name of the program's file that marks an installation folder,
// matched without regard to case.
inline constexpr std::string_view kProgramFileName = "taruvo";

// True when name is the program's file name in any case.
bool IsProgramFileName(std::string_view name);

// True when folder (which may itself be reached through a link) directly
// holds a regular file (not a folder, not a link) named like the program. A
// folder that cannot be read, or a loop of links, holds none.
bool HoldsProgramFile(const std::filesystem::path& folder);

class FolderSearch {
 public:
  static constexpr size_t kMaxFolders = 131072;
  enum class State { Running, Finished, StackFull };

  explicit FolderSearch(size_t maxFolders = kMaxFolders) : m_maxFolders(maxFolders) {}

  // Empties the stack and pushes the roots so that the first is taken
  // first. A folder below one root that is itself another root is not
  // entered from above (it is searched as its own root). The stack holds
  // at most maxFolders folders.
  void Seed(const std::vector<std::filesystem::path>& roots);

  // One folder: pops it, pushes its subfolders (but not the installer's
  // work folders) and records it when it holds the program's file. Pushing onto a full stack ends the search at once.
  State Step();
  // Steps until the search ends or count steps were taken.
  State Run(size_t count);

  State CurrentState() const { return m_state; }
  // The folders found, in sorted order.
  const std::set<std::string>& Finds() const { return m_finds; }
  // Empties the stack and frees its strings.
  void Clear();

 private:
  size_t m_maxFolders;
  std::vector<std::string> m_stack;
  std::set<std::string> m_roots;
  std::set<std::string> m_finds;
  State m_state = State::Finished;
};

}  // namespace taruvo
