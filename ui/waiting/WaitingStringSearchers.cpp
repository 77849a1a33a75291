/*
 * Answers searcher queries with an empty list, keeps dialog requests, and holds two process-wide
 * slots, one for the searcher list and one for the search dialog. Both slots start with the same
 * WaitingStringSearchers object, but each is replaced on its own, so installing a dialog leaves
 * the searcher list as it was.
 */
#include "ui/waiting/WaitingStringSearchers.h"

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"

namespace taruvo {

namespace {

ProcessService<const StringSearcherList>& StringSearcherListSlot() {
  static ProcessService<const StringSearcherList> slot(DefaultStringSearchers());
  return slot;
}

ProcessService<StringSearchDialog>& StringSearchDialogSlot() {
  static ProcessService<StringSearchDialog> slot(DefaultStringSearchers());
  return slot;
}

}  // namespace

std::vector<const TextSearcher*> WaitingStringSearchers::Searchers() const {
  NoteWaitingUse("WaitingStringSearchers");
  return {};
}

void WaitingStringSearchers::RunForMailbox(const CRoomInfo& room, std::u16string_view initial) {
  NoteWaitingUse("WaitingStringSearchers");
  // Keeps the room's address, not a copy, so the room must still exist when a request's room is
  // read; the initial text is copied. articlesSelectable keeps its default, false.
  m_requests.push_back({&room, std::u16string(initial)});
}

void WaitingStringSearchers::RunForArticles(const CRoomInfo& room, std::u16string_view initial,
                                            bool articlesSelectable) {
  NoteWaitingUse("WaitingStringSearchers");
  m_requests.push_back({&room, std::u16string(initial), articlesSelectable});
}

WaitingStringSearchers& DefaultStringSearchers() {
  static WaitingStringSearchers searchers;
  return searchers;
}

const StringSearcherList& CurrentStringSearchers() { return StringSearcherListSlot().Current(); }

const StringSearcherList* SetStringSearchers(const StringSearcherList* list) {
  return StringSearcherListSlot().Install(list);
}

StringSearchDialog& CurrentStringSearchDialog() { return StringSearchDialogSlot().Current(); }

StringSearchDialog* SetStringSearchDialog(StringSearchDialog* dialog) { return StringSearchDialogSlot().Install(dialog); }

}  // namespace taruvo
