// The string search dialog for tests of what opens it: keeps each request.
#pragma once

#include <string>
#include <vector>

#include "ui/hypertext/StringSearchers.h"

namespace taruvo::test {

class RecordingStringSearchDialog final : public StringSearchDialog {
 public:
  struct Request {
    const CRoomInfo* room;
    std::u16string initial;
    bool articlesSelectable = false;
  };
  void RunForMailbox(const CRoomInfo& room, std::u16string_view initial) override {
    requests.push_back({&room, std::u16string(initial)});
  }
  void RunForArticles(const CRoomInfo& room, std::u16string_view initial, bool severalSelected) override {
    requests.push_back({&room, std::u16string(initial), severalSelected});
  }
  std::vector<Request> requests;
};

}  // namespace taruvo::test
