// Spool files an interrupted run left unfinished whose mail the next access
// fetches again anyway: they hold nothing that would be lost, so start-up
// removes them instead of putting them aside.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace taruvo {

class CAccountArray;
class CReceiveMailLists;

// Runs at start-up, before any access or import. An unfinished file
// ("$ype:") whose leading lines name an account and a UIDL is a partial copy
// of a mail still on that account's server. When that account's list has no
// item of the UIDL, or an item still new (not yet taken into a mailbox) or
// reserved for download, the next access fetches the mail again: the file
// goes, with any cache beside it. So does an empty file, made by a kill
// before its first write. Anything else is left for the quarantine. The
// names of the files removed.
std::vector<std::string> RemoveRefetchedSpoolFiles(const std::filesystem::path& spoolFolder,
                                                   const CReceiveMailLists& lists, const CAccountArray& accounts);

}  // namespace taruvo
