// What the installer's dialogs share: the flow they hand an installation
// to, the prompt for their messages, the setup title and the folders the
// automatic search starts from.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace taruvo {

class SetupFlow;
class UserPrompt;

struct SetupContext {
  SetupFlow& flow;
  UserPrompt& prompt;
  std::u16string title;
  // The search's starting folders, asked when a search starts.
  std::function<std::vector<std::filesystem::path>()> searchRoots;
};

}  // namespace taruvo
