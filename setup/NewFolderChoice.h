// The new installation's folders before anything is created: the proposed
// parent and name, the default program folder, and the checks the dialog
// makes when the user confirms them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace taruvo {

// The parent proposed for a new data folder: the home folder (in place of
// the first fixed drive's root); empty without one.
std::filesystem::path ProposedParentFolder();

// "Taruvo", or else the first of "Taruvo2" ... "Taruvo98" that does not
// exist in parent (as anything); empty when all 98 exist or parent is empty.
std::u16string ProposeNewFolderName(const std::filesystem::path& parent);

// Where the program's files go unless the user chooses another folder:
// ~/.local/opt/taruvo; empty without a home folder.
std::filesystem::path DefaultProgramFolder();

// The dialog's checks in order: the parent exists as a folder, the name is
// not empty, parent/name does not exist. The message to show, or nothing
// when the choice can be installed.
std::optional<std::u16string> CheckNewFolderChoice(const std::u16string& parent, const std::u16string& name);

// The manual choice of an installation to update: the folder must hold the
// program's file (a link loop or an unreadable folder holds none).
std::optional<std::u16string> CheckUpdateFolder(const std::u16string& folder);

}  // namespace taruvo
