// Proposals and checks of the folder dialogs.
#include "setup/NewFolderChoice.h"

#include <string>

#include "platform/text/WideText.h"
#include "setup/FolderChecks.h"
#include "setup/FolderSearch.h"
#include "setup/SetupTexts.h"

namespace taruvo {

namespace {

constexpr int kLastProposedNumber = 98;

}  // namespace

std::filesystem::path ProposedParentFolder() { return HomeFolder(); }

std::u16string ProposeNewFolderName(const std::filesystem::path& parent) {
  if (parent.empty()) return {};
  for (int number = 1; number <= kLastProposedNumber; ++number) {
    // Number 1 stands for the bare name, so "Taruvo1" is never proposed: with "Taruvo" and
    // "Taruvo2" taken, the third pass returns "Taruvo3".
    const std::string name = number == 1 ? "Taruvo" : "Taruvo" + std::to_string(number);
    // CheckNewFolderChoice applies the same test, so even a dangling link counts as taken in both.
    if (!ExistsAsAnything(parent / name)) return Utf8ToUtf16(name);
  }
  return {};
}

std::filesystem::path DefaultProgramFolder() {
  const std::filesystem::path home = HomeFolder();
  // Joining onto an empty home would give a relative path, resolved against the current directory.
  return home.empty() ? home : home / ".local/opt/taruvo";
}

std::optional<std::u16string> CheckNewFolderChoice(const std::u16string& parent, const std::u16string& name) {
  const std::filesystem::path parentPath = PathFromWide(parent);
  if (parent.empty() || !IsFolder(parentPath)) return std::u16string(kMsgNeedExistingParent);
  // Must precede the existence test: joining an empty name yields the parent itself, which exists,
  // and the user would get the wrong message.
  if (name.empty()) return std::u16string(kMsgNeedNewFolderName);
  if (ExistsAsAnything(parentPath / PathFromWide(name))) return std::u16string(kMsgNewFolderExists);
  return std::nullopt;
}

std::optional<std::u16string> CheckUpdateFolder(const std::u16string& folder) {
  if (folder.empty() || !HoldsProgramFile(PathFromWide(folder))) return std::u16string(kMsgNoProgramInFolder);
  return std::nullopt;
}

}  // namespace taruvo
