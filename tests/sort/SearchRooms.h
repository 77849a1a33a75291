// Mailboxes for the string search's tests: plain-text MIME articles written
// through the store into a data folder the test has set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/PackedDateTime.h"

namespace taruvo {
class CRoomInfoArray;
}

namespace taruvo::test {

struct SearchArticle {
  std::string body;
  PackedDateTime date = PackDateTime(2024, 5, 1, 12, 0);
};

// Registers room id as "room<id>" and writes its log and index; odd
// articles are unread, none is new.
void MakeSearchRoom(CRoomInfoArray& rooms, uint32_t id, const std::vector<SearchArticle>& articles);

}  // namespace taruvo::test
