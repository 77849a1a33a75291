// Forwarding a stored mail with its attachments: its parts (or the whole
// mail) written into a forward folder beside the draft, each with its
// attachment record, and the folder removed again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"
#include "store/room/ReplyPreparation.h"

namespace taruvo {

class CMailTextDecoder;

class CXXFile;

// The source's file as its decoder counts it: a room's log as it is stored
// (scrambled when the source says so), or a mail file of its own in the
// store's form (its LF line ends read as CR LF, so that its parts split as
// the window showing it splits them). Null when it cannot be opened.
std::unique_ptr<CXXFile> OpenForwardLog(const ForwardSource& source);
// The source's checks against its opened file: a whole mail within it,
// else "インデックスが壊れているため転送できません。".
[[nodiscard]] Outcome CheckForwardSource(const ForwardSource& source, CXXFile& log);

// Forward the parts one by one, or the whole mail as one attached mail.
enum class ForwardMode : int { parts = 0, wholeMail = 1 };

// The forward folder of a draft: its path without the four-character
// extension.
std::filesystem::path ForwardFolderOf(const std::filesystem::path& draft);

// Names of stored parts and records: digits, then "$" or "_", then nothing
// or "." and more ("2$.pdf", "2_.dat", "1$").
bool IsForwardFolderEntry(std::u16string_view name);

// Removes the stored parts and records ("<digits>$…", "<digits>_…") from
// the folder, then the folder when nothing else is left in it.
void DeleteForwardFolder(const std::filesystem::path& folder);

// The file name part n is stored under: n, "$" and the part's extension
// when it is a plain one (a dot and 1-16 of A-Z, a-z, 0-9, "_", "-"),
// else the default extension when that is plain, else ".bin". A name from
// a received mail can thus never leave the folder or carry a path.
std::u16string ForwardPartFileName(uint32_t number, std::u16string_view partName,
                                   std::u16string_view defaultExtension);

// Writes the forward folder anew for the source and fills out with the
// stored files in order. decoder: the source mail's decoder (null for the
// whole-mail mode is fine; the parts mode decodes with it). A damaged
// source (its header lines longer than the mail, a log shorter than the
// mail) is refused with a message; the other failures are a symbolic link
// at the folder's name, the log that cannot be opened, the file that
// cannot be created, and a part that cannot be saved (a folder that could
// not be made shows as one of the last two, and not at all for a mail
// without parts).
[[nodiscard]] Outcome BuildForwardAttachments(const std::filesystem::path& folder, const ForwardSource& source,
                                              CMailTextDecoder* decoder, ForwardMode mode,
                                              const std::filesystem::path& upload,
                                              std::vector<std::u16string>& out);

// What forwarding in parts would change, as the warning lists it: an HTML
// body part becomes an attachment, alternative parts all show.
struct ForwardDistortion {
  bool htmlBody = false;
  bool alternatives = false;
  bool Any() const { return htmlBody || alternatives; }
  // One line per condition, each ending in CR LF.
  std::u16string Text() const;
};
// Decodes the source's header and structure (not its parts) to tell.
ForwardDistortion CheckForwardDistortion(const ForwardSource& source, CMailTextDecoder* decoder);

}  // namespace taruvo
