// The slots of the last search's searchers and of the string search dialog;
// with no search installed nothing is highlighted and no dialog opens.
#include "platform/services/ProcessService.h"
#include "ui/hypertext/StringSearchers.h"

namespace taruvo {

namespace {

class NoStringSearch final : public StringSearcherList, public StringSearchDialog {
 public:
  std::vector<const TextSearcher*> Searchers() const override { return {}; }
  void RunForMailbox(const CRoomInfo&, std::u16string_view) override {}
  void RunForArticles(const CRoomInfo&, std::u16string_view, bool) override {}
};

NoStringSearch& NoSearch() {
  static NoStringSearch none;
  return none;
}

ProcessService<const StringSearcherList>& StringSearcherListSlot() {
  static ProcessService<const StringSearcherList> slot(NoSearch());
  return slot;
}

ProcessService<StringSearchDialog>& StringSearchDialogSlot() {
  static ProcessService<StringSearchDialog> slot(NoSearch());
  return slot;
}

}  // namespace

const StringSearcherList& CurrentStringSearchers() { return StringSearcherListSlot().Current(); }

const StringSearcherList* SetStringSearchers(const StringSearcherList* list) {
  return StringSearcherListSlot().Install(list);
}

StringSearchDialog& CurrentStringSearchDialog() { return StringSearchDialogSlot().Current(); }

StringSearchDialog* SetStringSearchDialog(StringSearchDialog* dialog) { return StringSearchDialogSlot().Install(dialog); }

}  // namespace taruvo
