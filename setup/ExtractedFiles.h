// The files of the payload as the installer writes them into its work
// folders, and the removal of those folders. Everything happens inside
// opened folders: names are plain, files are created new (never through a
// link, never over an existing file), and removal never follows a link.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/PayloadEntries.h"
#include "setup/PayloadLocator.h"

namespace taruvo {

// The mode of an extracted file: 0755 for a program (an ELF image or a
// script with "#!"), else 0644; the umask applies.
unsigned ExtractedFileMode(std::string_view bytes);

// Creates the entry in folder (O_CREAT | O_EXCL | O_NOFOLLOW), writes its
// bytes and sets its last-write time. False when any of it failed (the
// file made is removed again).
[[nodiscard]] bool WriteExtractedFile(int folder, const PayloadEntry& entry);

// Every entry of the payload into folder; the names written are added to
// names in archive order. ExtractPayloadEntries' result.
int ExtractPayloadInto(const PayloadSource& source, const LocatedPayload& payload, int folder,
                       std::vector<std::string>& names);

// Creates parent/"$$TEMP$$n" for the first n of 0 to 99 that can be made
// (mode 0700). Its name, or empty when none could be made.
std::string CreateWorkFolder(int parent);

// Removes the regular files directly in parent/name, then its sub-folders'
// regular files one level down, then those folders and the folder; links
// are removed as links. What cannot be removed stays.
void RemoveWorkFolder(int parent, const std::string& name);

// True for the "$$TEMP$$n" names of work folders.
bool IsWorkFolderName(std::string_view name);

}  // namespace taruvo
