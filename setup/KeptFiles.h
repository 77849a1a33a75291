// Carrying the files of a program folder that a payload does not hold into
// the folder that replaces it: hard links (copies where the file system
// has none), with sub-folders and symbolic links made again inside opened
// folders, so that an update changes only what it brings.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace taruvo {

// from/name as to/name, the same file where the file system can link it,
// else a copy of its bytes, mode and times (synced). False when neither
// could be made.
[[nodiscard]] bool LinkOrCopyFile(int from, int to, const std::string& name);

// Every entry of the opened folder `from` whose name is neither in `skip`
// nor a work folder's, made again in `to`: files linked or copied, folders
// made with their mode and filled the same way, symbolic links and named
// pipes made anew; sockets and devices are not carried. beforeEach is
// asked before each entry and fails it when it returns false. A sub-folder
// on another volume fails with errno EXDEV (it cannot move with its
// parent). False when anything failed; errno says why.
[[nodiscard]] bool KeepOtherEntries(int from, int to, const std::set<std::string>& skip,
                                    const std::function<bool()>& beforeEach);

}  // namespace taruvo
