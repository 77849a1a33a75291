// Mail sorted out of the receiving room, noted on the server-mail lists.
#include "transfer/servermails/ServerListsSortedNotes.h"

#include "store/files/MAILADDATA.h"
#include "store/room/ServerItemStored.h"
#include "store/files/StoreTexts.h"

namespace taruvo {

// Marks mails sorted out of the receiving room on their server-mail items. The first mail of a
// batch opens a session, later ones reuse it, and Save writes the lists and drops it; mails are
// skipped when no session opens.
void ServerListsSortedNotes::MailSortedOut(const SortedMail& mail) {
  if (!m_session) m_session = m_lists.OpenSession();
  if (!m_session) return;
  const std::optional<ServerMailItemRef> item =
      m_session->FindItem(mail.account, mail.uidl, mail.messageId, mail.packedDate);
  if (item) NoteServerItemStored(*item, (mail.recordFlags & MailFlag::kContent) != 0);
}

void ServerListsSortedNotes::Save() {
  if (!m_session) return;
  if (!m_session->Save() && m_tell) m_tell(std::u16string(StoreResourceText(StoreText::kCannotOpenFile)));
  // Dropped after a failed save too, so the lock does not outlast the batch.
  m_session.reset();
}

}  // namespace taruvo
