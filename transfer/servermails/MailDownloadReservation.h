// What the download dialog does with the rows it was given: which rows may
// be read again, how a row's item looks now, and reserving the chosen
// action on the items still on their servers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/services/MailDownloadDialog.h"

namespace taruvo {

class CReceiveMailLists;

// All rows and, apart, those not known to be gone, both in the given order.
struct MailDownloadRows {
  std::vector<const MDDITEM*> all;
  std::vector<const MDDITEM*> readable;
};
MailDownloadRows SplitMailDownloadRows(const std::vector<MDDITEM>& rows);

// The item of a row as the lists hold it now (no list is created): its
// size, or nothing when it is no longer listed.
std::optional<int64_t> ServerItemSize(CReceiveMailLists& lists, const MDDITEM& row);
// The subject and the sender (the first From entry's display name, or its
// address when it has none) of a server mail's stored header lines, as the
// server-mail dialog shows them. The download dialog shows its rows' own
// texts instead.
struct ServerMailHeaderTexts {
  std::u16string subject;
  std::u16string sender;
};
ServerMailHeaderTexts HeaderTextsOf(const std::vector<std::string>& lines);
// The size column: "(size + 1023) / 1024", or "×サーバーから削除済".
std::u16string DownloadRowSizeText(const std::optional<int64_t>& size);

enum class MailDownloadAction { Read, Delete };

// Applies the action to the chosen rows' items under the caller's lock:
// reading reserves the download, deleting reserves the deletion (and lifts
// "never delete"). Items gone or no longer listed are counted as failures.
// Returns the message for the failures (empty when there were none).
std::u16string ReserveServerMails(CReceiveMailLists& lists, const std::vector<const MDDITEM*>& chosen,
                                  MailDownloadAction action);

}  // namespace taruvo
