#include "ui/waiting/WaitingStringSearchers.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

namespace {

const StringSearcherList* g_stringSearchers = nullptr;
StringSearchDialog* g_stringSearchDialog = nullptr;

}  // namespace

std::vector<const TextSearcher*> WaitingStringSearchers::Searchers() const {
  NoteWaitingUse("WaitingStringSearchers");
  return {};
}

void WaitingStringSearchers::RunForMailbox(const CRoomInfo& room, std::u16string_view initial) {
  NoteWaitingUse("WaitingStringSearchers");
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

const StringSearcherList& CurrentStringSearchers() {
  return g_stringSearchers != nullptr ? *g_stringSearchers : DefaultStringSearchers();
}

const StringSearcherList* SetStringSearchers(const StringSearcherList* list) {
  const StringSearcherList* previous = g_stringSearchers;
  g_stringSearchers = list;
  return previous;
}

StringSearchDialog& CurrentStringSearchDialog() { return g_stringSearchDialog != nullptr ? *g_stringSearchDialog : DefaultStringSearchers(); }

StringSearchDialog* SetStringSearchDialog(StringSearchDialog* dialog) {
  StringSearchDialog* previous = g_stringSearchDialog;
  g_stringSearchDialog = dialog;
  return previous;
}

}  // namespace taruvo
