// What the installer's dialogs share: the flow they hand an installation
// to, the prompt for their messages, the setup title and the folders the
// automatic search starts from.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "setup/FolderSearch.h"

namespace taruvo {

class SetupFlow;
class UserPrompt;

struct SetupContext {
  SetupFlow& flow;
  UserPrompt& prompt;
  std::u16string title;
  // The search's starting folders, asked when a search starts.
  std::function<std::vector<std::filesystem::path>()> searchRoots;
  // The most folders the search's stack holds.
  size_t searchBound = FolderSearch::kMaxFolders;
  // How long one slice of the search may hold the dialog's events back; at 0
  // each slice takes one folder.
  std::chrono::milliseconds searchSlice{20};
};

}  // namespace taruvo
