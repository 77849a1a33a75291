// The string search in the program's windows.
#include "app/browsing/ProgramStringSearch.h"

#include "app/browsing/MailWindows.h"
#include "app/frames/CTBrowserFrame.h"
#include "sort/searcher/CStringSearcherList.h"
#include "appcore/TCCNotify.h"
#include "store/files/MAILADDATA.h"
#include "store/registry/CRoomInfo.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {

// One searcher of the list as the reading pane asks it.
class ProgramStringSearch::Adapter final : public TextSearcher {
 public:
  explicit Adapter(const CStringSearcher& searcher) : m_searcher(searcher) {}
  const CStringSearcher* Searcher() const { return &m_searcher; }

  bool FindIn(std::u16string_view text, size_t from, size_t& offset, size_t& length) const override {
    if (from > text.size()) return false;
    int position = 0;
    int found = 0;
    if (!m_searcher.Find(text.substr(from), position, found) || position < 0 || found < 0) return false;
    offset = from + static_cast<size_t>(position);
    length = static_cast<size_t>(found);
    return true;
  }

 private:
  const CStringSearcher& m_searcher;
};

ProgramStringSearch::ProgramStringSearch(MailWindows& windows, std::function<const CStringSearcherList*()> searchers,
                                         OpenDialog open)
    : m_windows(windows), m_searchers(std::move(searchers)), m_open(std::move(open)) {
  m_previousSearchers = SetStringSearchers(this);
  m_previousDialog = SetStringSearchDialog(this);
  m_previousWindows = SetSearchResultWindows(this);
}

ProgramStringSearch::~ProgramStringSearch() {
  SetSearchResultWindows(m_previousWindows);
  SetStringSearchDialog(m_previousDialog);
  SetStringSearchers(m_previousSearchers);
}

std::vector<const TextSearcher*> ProgramStringSearch::Searchers() const {
  const CStringSearcherList* list = m_searchers ? m_searchers() : nullptr;
  const size_t count = list != nullptr ? list->GetCount() : 0;
  // The adapters are made again only when the list changed (a new search).
  bool same = m_adapters.size() == count;
  for (size_t i = 0; same && i < count; ++i) same = m_adapters[i]->Searcher() == list->Searchers()[i].get();
  if (!same) {
    m_adapters.clear();
    for (size_t i = 0; i < count; ++i) m_adapters.push_back(std::make_unique<Adapter>(*list->Searchers()[i]));
  }
  std::vector<const TextSearcher*> searchers;
  for (const auto& adapter : m_adapters) searchers.push_back(adapter.get());
  return searchers;
}

void ProgramStringSearch::RunForMailbox(const CRoomInfo& room, std::u16string_view initial) {
  if (m_open) m_open({room.id}, initial, false, false);
}

void ProgramStringSearch::RunForArticles(const CRoomInfo& room, std::u16string_view initial,
                                         bool severalSelected) {
  if (m_open) m_open({room.id}, initial, severalSelected, severalSelected);
}

void ProgramStringSearch::RepaintLists() {
  for (CTBrowserFrame* frame : m_windows.Windows()) {
    if (CTTitleView* title = frame->TitleView()) title->OnStoreChanged(StoreChange{StoreChange::Kind::TextsAndMarks});
  }
}

void ProgramStringSearch::HitsReset() {
  RepaintLists();
  // The mark page in its search-result mode lists the mailboxes with hits:
  // after a new search that finds nothing it must not keep the old ones.
  NotifyControlCenter(kTCCArticleFlags, MailFlag::kSearchHit);
}

void ProgramStringSearch::ShowHits(uint32_t lastRoomId, int roomsVisited) {
  if (m_setBrowseMode) {
    m_setBrowseMode(kModeSearch);
  } else {
    (void)ChangeBrowseMode(kModeSearch);
  }
  RepaintLists();
  if (roomsVisited <= 1) {
    if (CTBrowserFrame* frame = m_windows.OpenRoom(lastRoomId)) (void)frame->SelectNextArticle(false, true);
    return;
  }
  // Hits in several mailboxes: the mark page lists them, and the next-article
  // move from the first mailbox opens the first one at its first hit.
  if (CTCCDialog* center = GetControlCenter()) (void)center->SelectPage(1);
  if (m_nextArticle) m_nextArticle();
}

}  // namespace taruvo
