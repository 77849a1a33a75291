// The installed fragment manager and sorter of the import.
#include "store/import/ImportServices.h"

#include <atomic>

#include "platform/ProcessService.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

namespace {

std::atomic<CFragmentManager*> g_fragments{nullptr};
RecordingMailSorter g_recordingSorter;
ProcessService<MailSorter> g_sorter{g_recordingSorter};

}  // namespace

CFragmentManager* ImportFragmentManager() { return g_fragments.load(std::memory_order_acquire); }

CFragmentManager* SetImportFragmentManager(CFragmentManager* manager) { return g_fragments.exchange(manager); }

int RecordingMailSorter::Sort(CMailArticleData& store, std::vector<MAILAXDATA>& work, int /*afterImport*/,
                              std::u16string_view /*text*/) {
  Run run;
  run.roomId = store.RoomId();
  run.records = store.GetRecordCount();
  for (const MAILAXDATA& entry : work) {
    if (entry.roomId != 0 && entry.articleId != 0) run.replacing.push_back(entry);
  }
  runs.push_back(std::move(run));
  return 1;
}

MailSorter& CurrentMailSorter() { return g_sorter.Current(); }
MailSorter* SetMailSorter(MailSorter* sorter) { return g_sorter.Install(sorter); }
const std::vector<RecordingMailSorter::Run>& DefaultSorterRuns() { return g_recordingSorter.runs; }

}  // namespace taruvo
