// Stands in for the search subsystem's searcher list and string search
// dialog until it is built: no searchers (nothing highlighted), and each
// dialog request kept.
#pragma once

#include <string>
#include <vector>

#include "ui/hypertext/StringSearchers.h"

namespace taruvo {

class WaitingStringSearchers final : public StringSearcherList, public StringSearchDialog {
 public:
  std::vector<const TextSearcher*> Searchers() const override;
  void RunForMailbox(const CRoomInfo& room, std::u16string_view initial) override;
  void RunForArticles(const CRoomInfo& room, std::u16string_view initial, bool articlesSelectable) override;

  struct Request {
    const CRoomInfo* room;
    std::u16string initial;
    bool articlesSelectable = false;
  };
  const std::vector<Request>& Requests() const { return m_requests; }

 private:
  std::vector<Request> m_requests;
};

WaitingStringSearchers& DefaultStringSearchers();

}  // namespace taruvo
