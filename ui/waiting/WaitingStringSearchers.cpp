#include "ui/waiting/WaitingStringSearchers.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

namespace {

const StringSearcherList* g_searchers = nullptr;
StringSearchDialog* g_dialog = nullptr;

}  // namespace

std::vector<const TextSearcher*> WaitingStringSearchers::Searchers() const {
  NoteWaitingUse("WaitingStringSearchers");
  return {};
}

void WaitingStringSearchers::RunForMailbox(const CRoomInfo& room, std::u16string_view initial) {
  NoteWaitingUse("WaitingStringSearchers");
  m_requests.push_back({&room, std::u16string(initial)});
}

WaitingStringSearchers& DefaultStringSearchers() {
  static WaitingStringSearchers searchers;
  return searchers;
}

const StringSearcherList& CurrentStringSearchers() {
  return g_searchers != nullptr ? *g_searchers : DefaultStringSearchers();
}

const StringSearcherList* SetStringSearchers(const StringSearcherList* list) {
  const StringSearcherList* previous = g_searchers;
  g_searchers = list;
  return previous;
}

StringSearchDialog& CurrentStringSearchDialog() { return g_dialog != nullptr ? *g_dialog : DefaultStringSearchers(); }

StringSearchDialog* SetStringSearchDialog(StringSearchDialog* dialog) {
  StringSearchDialog* previous = g_dialog;
  g_dialog = dialog;
  return previous;
}

}  // namespace taruvo
