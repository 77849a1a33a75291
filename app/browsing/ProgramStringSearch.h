// The string search as the program's windows meet it: the search dialog a
// mail window or a link opens, the last search's searchers for the reading
// pane's highlighting, and the mail windows' side of a search's results.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "sort/stringsearch/SearchResultWindows.h"
#include "ui/hypertext/StringSearchers.h"

namespace taruvo {

class CStringSearcher;
class CStringSearcherList;
class MailWindows;

class ProgramStringSearch final : public StringSearcherList,
                                  public StringSearchDialog,
                                  public SearchResultWindows {
 public:
  // Runs the search dialog modally over the rooms, with the initial text;
  // the article choice offered, and which of its two is chosen at the start.
  using OpenDialog = std::function<void(const std::vector<uint32_t>& roomIds, std::u16string_view text,
                                        bool articlesSelectable, bool selectedOnly)>;

  // searchers: the application's list of the last search (may answer null).
  // Installs itself for the windows and the search; the destructor puts
  // the previous ones back.
  ProgramStringSearch(MailWindows& windows, std::function<const CStringSearcherList*()> searchers, OpenDialog open);
  ~ProgramStringSearch() override;
  ProgramStringSearch(const ProgramStringSearch&) = delete;
  ProgramStringSearch& operator=(const ProgramStringSearch&) = delete;

  // StringSearcherList: the searchers in list order. The pointers hold
  // until the next call.
  std::vector<const TextSearcher*> Searchers() const override;

  // StringSearchDialog.
  void RunForMailbox(const CRoomInfo& room, std::u16string_view initial) override;
  void RunForArticles(const CRoomInfo& room, std::u16string_view initial, bool severalSelected) override;

  // SearchResultWindows: every mail window repaints its list after a reset
  // and the control center hears of the cleared hits; hits select the
  // search-hit browse mode, and a search of one mailbox opens its window at
  // the first hit, one of several selects the mark page and moves to the
  // next article from the first mailbox.
  void HitsReset() override;
  void ShowHits(uint32_t lastRoomId, int roomsVisited) override;
  // How the hits' browse mode is set: the program's way tells the windows
  // and the control center; unset, the mode changes alone.
  void SetBrowseModeSetter(std::function<void(int32_t mode)> set) { m_setBrowseMode = std::move(set); }
  // The next-article move across mailboxes, from the first mailbox of the
  // tree; unset, hits in several mailboxes only select the mark page.
  void SetNextArticleMove(std::function<void()> move) { m_nextArticle = std::move(move); }

 private:
  class Adapter;
  void RepaintLists();

  MailWindows& m_windows;
  std::function<const CStringSearcherList*()> m_searchers;
  OpenDialog m_open;
  std::function<void(int32_t)> m_setBrowseMode;
  std::function<void()> m_nextArticle;
  mutable std::vector<std::unique_ptr<Adapter>> m_adapters;
  const StringSearcherList* m_previousSearchers = nullptr;
  StringSearchDialog* m_previousDialog = nullptr;
  SearchResultWindows* m_previousWindows = nullptr;
};

}  // namespace taruvo
