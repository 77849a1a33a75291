// Where an output of articles may be written: never onto the program's own
// data. A target is compared by file identity (device and inode, after
// following links) with every file under the data folder's LOG/ and the
// data folder's own files; a target that is not a regular file (a FIFO, a
// device, a folder) or a link to nothing is refused, and a new file may not
// be made under LOG/, which holds only the mailboxes' files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace taruvo {

inline constexpr char16_t kCannotOutputThere[] = u"そのファイルには出力できません。";

// Nothing when output may go to target; else why not.
std::optional<std::u16string> CheckOutputTarget(const std::filesystem::path& target,
                                                 const std::filesystem::path& dataFolder);
// The same for a folder that receives new files only (the EML output, whose
// names no program file has): it must be a folder.
std::optional<std::u16string> CheckOutputFolder(const std::filesystem::path& folder);

}  // namespace taruvo
