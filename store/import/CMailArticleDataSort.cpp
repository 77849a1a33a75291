// After an import: the re-collation with the other rooms, the sorter over
// the receiving room, the recount, and the removal of the head-only copies
// that whole mails replaced.
#include <algorithm>
#include <vector>

#include "platform/UserPrompt.h"
#include "store/files/StoreReport.h"
#include "store/room/CMailArticleData.h"
#include "store/room/DuplicateKeys.h"
#include "store/import/ImportServices.h"

namespace taruvo {

int CMailArticleData::SortAfterImport() {
  if (!IsReceivingRoom() || m_index.records.empty()) return 0;
  std::vector<MAILAXDATA> work;
  std::vector<ReplacingMail> replacing;
  CollateWithOtherRooms(work, &replacing);
  const int result = CurrentMailSorter().Sort(*this, work, 1, u"");
  RecountMarks();
  if (result == 0) {
    KeepReport(StoreReport{Failure{
        {},
        u"メール取り込みに失敗しました。ウィルスチェック、Microsoft FindFast、その他、不特定のファイルをさわる常駐ソフト等が起動していたら、終了してから、タルボを起動し直してください。"}});
  }
  const bool replaces = std::any_of(work.begin(), work.end(),
                                    [](const MAILAXDATA& e) { return e.roomId != 0 && e.articleId != 0; });
  if (!replaces) return result;
  // The whole mails, with the marks they took over, are on disk before any
  // copy goes: a crash in between leaves both copies, never the marks lost.
  // When this room cannot be saved, the copies stay.
  if (const Outcome saved = Unload(); !saved) {
    KeepIfFailed(saved);
    return result;
  }
  KeepIfFailed(NoteWholeMailsStored(replacing));
  KeepReports(RemoveReplacedArticles(work));
  return result;
}

}  // namespace taruvo
