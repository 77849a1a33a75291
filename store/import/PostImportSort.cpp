// After an import: the re-collation with the other rooms, the sorter over
// the receiving room, the recount, and the removal of the head-only copies
// that whole mails replaced.
#include <algorithm>
#include <vector>

#include "platform/services/UserPrompt.h"
#include "store/files/StoreReport.h"
#include "store/room/CMailArticleData.h"
#include "store/room/DuplicateKeys.h"
#include "store/room/ServerItemStored.h"
#include "store/files/StoreTexts.h"
#include "store/services/ServerMailLookup.h"
#include "store/import/ImportServices.h"
#include "store/import/PostImportSort.h"

namespace taruvo {

int PostImportSort::SortAfterImport() {
  if (!m_store.IsReceivingRoom() || m_store.m_index.records.empty()) return 0;
  std::vector<MAILAXDATA> work;
  std::vector<ReplacingMail> replacing;
  CollateWithOtherRooms(work, &replacing);
  const int result = CurrentMailSorter().Sort(m_store, work, 1, u"");
  m_store.RecountMarks();
  if (result == 0) {
    m_store.KeepReport(StoreReport{Failure{{},
                                           u"メール取り込みに失敗しました。ウィルスチェック、Microsoft "
                                           u"FindFast、その他、不特定のファイルをさわる常駐ソフト等が起動していたら、終"
                                           u"了してから、タルボを起動し直してください。"}});
  }
  const bool replaces =
      std::any_of(work.begin(), work.end(), [](const MAILAXDATA& e) { return e.roomId != 0 && e.articleId != 0; });
  if (!replaces) return result;
  // The whole mails, with the marks they took over, are on disk before any
  // copy goes: a crash in between leaves both copies, never the marks lost.
  // When this room cannot be saved, the copies stay.
  if (const Outcome saved = m_store.Unload(); !saved) {
    m_store.KeepIfFailed(saved);
    return result;
  }
  m_store.KeepIfFailed(NoteWholeMailsStored(replacing));
  m_store.KeepReports(RemoveReplacedArticles(work));
  return result;
}

Outcome PostImportSort::NoteWholeMailsStored(std::span<const ReplacingMail> mails) {
  if (mails.empty()) return {};
  std::unique_ptr<ServerMailSession> lists = CurrentServerMailLookup().OpenSession();
  if (!lists) return {};
  bool changed = false;
  for (const ReplacingMail& mail : mails) {
    const std::optional<ServerMailItemRef> item = lists->FindItem(mail.account, mail.uidl, mail.messageId, mail.date);
    if (!item) continue;
    NoteServerItemStored(*item, true);
    changed = true;
  }
  if (changed && !lists->Save()) return Failure{{}, std::u16string(StoreResourceText(StoreText::kCannotOpenFile))};
  return {};
}

}  // namespace taruvo
