// Putting what cannot be used aside under a free ".damaged" name beside it:
// nothing the user may still recover is lost, and the name is free for a
// file the program can read and replace.
#pragma once

#include <filesystem>
#include <optional>

namespace taruvo {

// from with ".damaged" appended, or ".damaged.1", ".damaged.2" ... when
// that is taken (by anything, a link included).
std::filesystem::path FreeDamagedName(const std::filesystem::path& from);
// Renames from to to, only onto a free name; a regular file gets mode 0600.
// False when to is taken or the rename failed.
bool MoveAsideTo(const std::filesystem::path& from, const std::filesystem::path& to, bool regular);
// Moves what stands at path aside when it is no regular file: a folder, a
// pipe, a socket, a device, or a link to one of them (judged through the
// link; the link itself moves, not what it points to). Where it went;
// nothing when path holds a regular file (or a link to one), nothing at
// all, or could not be moved.
std::optional<std::filesystem::path> MoveAsideWhatIsNoRegularFile(const std::filesystem::path& path);

}  // namespace taruvo
