// The installed fragment manager and sorter of the import.
#include "store/import/ImportServices.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<CFragmentManager> g_fragments;

// Without an installed sorter (tools, the store's own tests) imported mail
// stays in the receiving room, which is where it already is.
class MailStaysInReceivingRoom final : public MailSorter {
 public:
  int Sort(CMailArticleData& /*store*/, std::vector<MAILAXDATA>& /*work*/, int /*afterImport*/,
           std::u16string_view /*text*/) override {
    return 1;
  }
};

MailStaysInReceivingRoom g_unsorted;
ProcessService<MailSorter> g_sorter{g_unsorted};

}  // namespace

CFragmentManager* ImportFragmentManager() { return g_fragments.Find(); }

CFragmentManager* SetImportFragmentManager(CFragmentManager* manager) { return g_fragments.Install(manager); }

MailSorter& CurrentMailSorter() { return g_sorter.Current(); }
MailSorter* SetMailSorter(MailSorter* sorter) { return g_sorter.Install(sorter); }

}  // namespace taruvo
