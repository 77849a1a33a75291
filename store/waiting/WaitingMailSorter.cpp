// The recorded runs of the sort after an import, and the sorter slot they
// are the default of.
#include "store/waiting/WaitingMailSorter.h"

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

namespace {

WaitingMailSorter g_waitingSorter;
ProcessService<MailSorter> g_sorter{g_waitingSorter};

}  // namespace

MailSorter& CurrentMailSorter() { return g_sorter.Current(); }
MailSorter* SetMailSorter(MailSorter* sorter) { return g_sorter.Install(sorter); }
const std::vector<WaitingMailSorter::Run>& DefaultSorterRuns() { return g_waitingSorter.runs; }

int WaitingMailSorter::Sort(CMailArticleData& store, std::vector<MAILAXDATA>& work, int /*afterImport*/,
                            std::u16string_view /*text*/) {
  NoteWaitingUse("WaitingMailSorter");
  Run run;
  run.roomId = store.RoomId();
  run.records = store.GetRecordCount();
  for (const MAILAXDATA& entry : work) {
    if (entry.roomId != 0 && entry.articleId != 0) run.replacing.push_back(entry);
  }
  runs.push_back(std::move(run));
  return 1;
}

}  // namespace taruvo
