// The incoming queue NEW/ as the import sees it: the ten-digit queue files
// (".ne$" a whole mail or a sent copy, ".tt$" a header only) with their
// Unicode caches (".uc$"), the kinds of their first line, and the safe
// handling of the folder (opened once, never through a symbolic link;
// deletes and moves inside the opened folder).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/OpenedFolder.h"

namespace taruvo {

class CCyclicTextLog;

// "NEW" under the data folder.
std::filesystem::path QueueFolderPath();
// Where start-up moves queue files that were never finished: "NEW/QUARANTINE".
inline constexpr const char* kQueueQuarantineFolder = "QUARANTINE";

// The queue folder opened as a folder, refusing a symbolic link in its place;
// not open (Get() < 0, errno kept) when it is missing, a link or no folder.
UniqueFd OpenQueueFolder();

// A queue name: exactly ten decimal digits and ".ne$" or ".tt$" (the
// extension without regard to case). header: the ".tt$" form.
[[nodiscard]] bool ParseQueueFileName(std::string_view name, uint64_t& number, bool& header);
// "0000000012.ne$" or "0000000012.tt$".
std::string QueueFileName(uint64_t number, bool header);

struct QueueEntry {
  uint64_t number = 0;
  std::string wholeName;   // the ".ne$" file as spelled in the folder; empty when none
  std::string headerName;  // the ".tt$" file; empty when none
};
// The queue numbers of the opened folder in ascending order, each once,
// with the forms present. Folders and other names are passed over.
std::vector<QueueEntry> ListQueue(int folder);

// What a queue file's first bytes say it is.
enum class QueueFileKind {
  ReceivedMail,    // "Type: Received-Mail..." (a whole mail)
  ReceivedHeader,  // "Type: Received-" and anything else (a header only)
  SentMail,        // "Type: Sent-Mail"
  Unfinished,      // "$ype:" or at most 5 bytes: its writer may still be at work
  Other,           // anything else, longer than 5 bytes: left alone
};
// Classifies by the first line (letters of the prefixes without regard to
// case) and the file's size.
QueueFileKind ClassifyQueueFile(std::string_view firstLine, uint64_t fileSize);
// ";New" (exact case) after the 15 bytes of "Type: Received-".
[[nodiscard]] bool QueueTypeLineSaysNew(std::string_view firstLine);

// What names one queue file for a later delete: the inode, size and
// modification time it had when it was read, so that a number the access
// reused meanwhile is never deleted by mistake.
struct QueueFileIdentity {
  std::string name;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  friend bool operator==(const QueueFileIdentity&, const QueueFileIdentity&) = default;
};
// The identity of the named file in the opened folder (no link followed);
// false when it is missing.
[[nodiscard]] bool IdentifyQueueFile(int folder, const std::string& name, QueueFileIdentity& identity);
// Deletes the file (never following a link) when it still has this
// identity; its ".uc$" goes with it. Missing files are no error.
void DeleteQueueFile(int folder, const QueueFileIdentity& identity);

// Start-up, before any access: every queue file left unfinished ("$ype:"
// or at most 5 bytes) moves into NEW/QUARANTINE (a free name there, never
// over another file) and gets a line in the error log. The number moved.
size_t QuarantineUnfinishedQueueFiles(CCyclicTextLog& errorLog);

}  // namespace taruvo
