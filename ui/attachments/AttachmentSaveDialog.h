// The save-file dialog for attached files, shared by the file list and the
// extract dialog: where it starts, and asking for one file's path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace taruvo {

// Where saving starts: the home folder (there are no default folders yet).
std::filesystem::path InitialAttachmentSaveFolder();
// Asks for the path of name, starting in folder (the dialog asks before
// replacing a file); nothing when cancelled.
std::optional<std::filesystem::path> AskAttachmentSavePath(QWidget* parent, const std::u16string& name,
                                                           const std::filesystem::path& folder);

}  // namespace taruvo
