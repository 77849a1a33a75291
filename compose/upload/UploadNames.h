// Naming a new draft in UPLOAD/: the minute it is named (YYMMDDhhmm) and a
// four-digit number that no reservation, no draft open in an external
// editor and no entry of the folder uses yet. The empty draft is created
// at once, so that the name is held from that moment.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CSendMailToDoItem;
class CToDoList;

// Gives item its File and full path and creates the empty draft (mode 0600,
// never over an existing entry). editingNames are the draft names open in
// an external editor. Fails when UPLOAD/ cannot be written or when every
// number of the minute is taken. The caller holds the to-do lock.
Outcome MakeUploadFileName(const CToDoList& list, CSendMailToDoItem& item,
                           const std::vector<std::u16string>& editingNames = {},
                           std::time_t now = std::time(nullptr));

// Gives back the name of a draft MakeUploadFileName made that was never
// written (its send dialog was cancelled): the file is removed only while
// it is still an empty regular file, so that nothing anyone wrote into it
// is lost.
void ReleaseUploadFileName(const std::filesystem::path& draft);

// The base of an entry of UPLOAD/: the name up to its first dot (the whole
// name when it has none or starts with one).
std::u16string UploadBaseName(std::u16string_view name);

}  // namespace taruvo
