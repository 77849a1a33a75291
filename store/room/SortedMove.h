// One destination of a sort's move out of a room, with the outcome of its move.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Outcome.h"
#include "store/room/CMailArticleData.h"
#include "store/room/MAILACCDATA.h"

namespace taruvo {

// The ids of the articles that go to one destination, their replaced
// entries (as MoveSortedArticlesTo) and, once it ran, the outcome of that
// destination's move.
struct CMailArticleData::SortedMove {
  std::vector<uint32_t> ids;
  std::vector<MAILAXDATA> replaced;
  uint32_t targetRoom = 0;
  Outcome outcome;
  bool tried = false;
};

}  // namespace taruvo
