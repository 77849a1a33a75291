// After an import: the sorter runs over the receiving room, the marks are
// recounted.
#include <vector>

#include "platform/UserPrompt.h"
#include "store/CMailArticleData.h"
#include "store/DuplicateKeys.h"
#include "store/ImportServices.h"

namespace taruvo {

int CMailArticleData::SortAfterImport() {
  if (!IsReceivingRoom() || m_index.records.empty()) return 0;
  std::vector<MAILAXDATA> work(m_index.records.size());
  const int result = CurrentMailSorter().Sort(*this, work, 1, u"");
  RecountMarks();
  if (result == 0) {
    CurrentPrompt().Message(
        u"メール取り込みに失敗しました。ウィルスチェック、Microsoft FindFast、その他、不特定のファイルをさわる常駐ソフト等が起動していたら、終了してから、タルボを起動し直してください。",
        UserPrompt::Kind::Error);
  }
  return result;
}

}  // namespace taruvo
