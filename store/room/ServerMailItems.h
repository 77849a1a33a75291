// Stored articles and the lists of mails left on the servers: an article's
// server item, reserving or cancelling the download of its remaining
// content, and listing the chosen articles' items for the user.
#pragma once

#include <optional>
#include <span>

#include "store/files/MAILADDATA.h"
#include "store/services/ServerMailLookup.h"

namespace taruvo {

class CMailArticleData;
class CXXFile;

class ServerMailItems {
 public:
  explicit ServerMailItems(CMailArticleData& store) : m_store(store) {}

  // The server item of a received MIME article whose content was not
  // received, when the session's lists may hold its date and Message-ID
  // CRC: read from the article's internal lines and header in log. Nothing
  // otherwise. The session holds the lists' lock.
  static std::optional<ServerMailItemRef> FindServerItem(ServerMailSession& lists, MAILADDATA& record, CXXFile& log);
  // Reserves (or cancels) the download of the rest of the mail: the item's
  // flag 0x800, and the record's cached server state (0x20000 cleared,
  // 0x40000 as reserved, 0x80000 set).
  static void SetServerDownload(bool reserve, MAILADDATA& record, const ServerMailItemRef& item);
  enum class ServerDownloadMode { Cancel = 0, Reserve = 2, Toggle = 3 };
  // Applies the mode to the server item of every record (of the store)
  // that has one; the lists are changed in memory only (their next save
  // writes them). Tells the control center that the to-do list changed.
  void SyncServerMailList(std::span<MAILADDATA* const> records, ServerDownloadMode mode);
  // Lists the server items of the chosen received mails (whole or not) in
  // the download dialog, then drops every record's display information and
  // tells the control center that the to-do list may have changed.
  void ShowServerMailList(std::span<MAILADDATA* const> records);

 private:
  CMailArticleData& m_store;
};

}  // namespace taruvo
