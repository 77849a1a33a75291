// The POP3 client: the whole dialogue of one account, from the connection
// to QUIT, fetching chosen mails into NEW/ and keeping the account's
// server-mail list. Runs on the access thread; reports through the access.
#pragma once

#include <string>
#include <vector>

#include "transfer/pop3/Pop3Reply.h"

namespace taruvo {

class AccessContext;
class CAccountData;
class CMSC;
class SpoolBatch;

// One account's dialogue on a fresh connection the caller made (TLS when the
// account says so) and registered as the access's current connection; the
// caller destroys it afterwards. With `mailWork` false it only logs on and off.
void ReceiveAccountMails(AccessContext& access, CMSC& connection, const CAccountData& account, bool mailWork);

// The steps, for the dialogue above and for tests.
[[nodiscard]] bool LogonPOP3(AccessContext& access, CMSC& connection, const CAccountData& account,
                             const std::string& timeStamp);
[[nodiscard]] bool LogoffPOP3(AccessContext& access, CMSC& connection);
[[nodiscard]] bool ReceiveUIDLList(AccessContext& access, CMSC& connection, CUIDLArray& items);
[[nodiscard]] bool ReceiveSizeList(AccessContext& access, CMSC& connection, CUIDLArray& items);
// False when the dialogue must end; true when stored or refused by the
// server. A stored mail is complete on the disk only once CommitSpoolBatch
// has committed its batch.
[[nodiscard]] bool FetchAndStoreMail(AccessContext& access, CMSC& connection, const CAccountData& account,
                                     CUIDLItem& item, SpoolBatch& batch);
// Makes the batch's mails complete on the disk (their server-mail items
// first), hands them to the cache workers and tells of new mail. False when
// a mail could not be completed (it is reported).
[[nodiscard]] bool CommitSpoolBatch(AccessContext& access, SpoolBatch& batch);
// False when the command or its reply failed; a refusal clears the delete flag.
[[nodiscard]] bool DeleteServerMail(AccessContext& access, CMSC& connection, CUIDLItem& item);
void RegisterServerMail(AccessContext& access, const CAccountData& account, const CUIDLItem& item,
                        const std::vector<std::string>& headerLines);

// Whether the item is fetched whole (RETR) rather than as its header (TOP).
bool FetchesWhole(const CAccountData& account, const CUIDLItem& item);
// The message for a mail left on the server because it is larger than the
// access takes (`size`: from LIST, or the bytes received so far).
std::u16string OversizedMailText(const CUIDLItem& item, uint64_t size, uint64_t limit);

// The APOP time stamp of a greeting ("<...>"), empty when it has none.
std::string GreetingTimeStamp(std::string_view greeting);

}  // namespace taruvo
