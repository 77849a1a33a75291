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
// else a copy of its bytes (as many as it held when opened), mode and times
// (synced); only a regular file is copied, and a pipe is refused without
// waiting. False when neither could be made.
[[nodiscard]] bool LinkOrCopyFile(int from, int to, const std::string& name);

enum class KeepResult {
  Kept,
  // A step failed; errno says why.
  Failed,
  // The folder cannot move as a whole: a sub-folder is another volume, or
  // the tree is deeper or larger than a program folder (a folder shared
  // with other things is better changed file by file).
  TooLarge,
};

// Every entry of the opened folder `from` whose name is neither in `skip`
// nor a work folder's, made again in `to`: files linked or copied, folders
// made with their mode and filled the same way, symbolic links and named
// pipes made anew; sockets and devices are not carried. beforeEach is
// asked before each entry and fails it when it returns false.
[[nodiscard]] KeepResult KeepOtherEntries(int from, int to, const std::set<std::string>& skip,
                                          const std::function<bool()>& beforeEach);

// After the switch: every entry of `old` (recursively through folders that
// both hold) that `current` lacks is moved there, so that a file another
// program made in the old folder while the new one was being made is not
// lost with the old folder. Work folders are left.
void MoveBackNewEntries(int old, int current);

}  // namespace taruvo
