// Renaming a listed file and moving it to the desktop's trash. Both act on
// the name itself and never through a symbolic link: a link is refused with
// a message, a rename never replaces a file that is already there, and the
// trash move goes through QFile::moveToTrash (the freedesktop.org trash).
#pragma once

#include <filesystem>
#include <string>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

inline constexpr char16_t kListedFileIsLink[] =
    u"はシンボリックリンクのため、名前の変更もごみ箱への移動もできません。";
inline constexpr char16_t kListedFileNameTaken[] = u"と同じ名前のファイルがすでにあります。";
inline constexpr char16_t kCannotRenameListedFile[] = u"の名前を変更できませんでした。";
inline constexpr char16_t kCannotTrashListedFile[] = u"をごみ箱へ移動できませんでした。";

// Renames from to to (same or another folder of one file system). Refused:
// a link, a from that is neither a file nor a folder, a to that exists.
[[nodiscard]] Outcome RenameListedFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves the file or folder to the trash; a link is refused.
[[nodiscard]] Outcome MoveListedFileToTrash(const std::filesystem::path& path);

}  // namespace taruvo
