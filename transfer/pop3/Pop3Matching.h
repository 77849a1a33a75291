// Matching the server's UIDL answer with the account's server-mail list:
// what to fetch and delete, mails that vanished, UIDLs a server reused, and
// the mails a QUIT really deleted.
#pragma once

#include "transfer/pop3/Pop3Reply.h"

namespace taruvo {

class AccessContext;
class CAccountData;

// Said when a server listed no mail while its list holds some not gone.
inline constexpr char16_t kEmptyServerListingText[] =
    u"サーバーのメール一覧が空でした。念のためサーバー側にあるメールの一覧は変更しません。\r\n";

// Sets each item's flags from the list (under the lists lock), drops the
// list's items the server no longer has, saves, and reports reserved mails
// that vanished. An empty listing while the list holds items not gone
// changes nothing and is reported.
void MatchServerList(AccessContext& access, const CAccountData& account, CUIDLArray& items);
// After LIST: an item listed as gone whose UIDL came back with another size
// is another mail; it is taken as new and never deleted unseen.
void ResolveReusedUidls(AccessContext& access, const CAccountData& account, CUIDLArray& items);
// After QUIT's "+OK": the items still flagged for deletion are gone.
void MarkDeletedGone(AccessContext& access, const CAccountData& account, const CUIDLArray& items);

}  // namespace taruvo
