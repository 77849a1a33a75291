// Mailboxes for the string search's tests: plain-text MIME articles written
// through the store into a data folder the test has set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/dates/PackedDateTime.h"
#include "sort/searcher/CStringSearcherList.h"
#include "sort/stringsearch/StringSearchRequest.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/services/MailboxTree.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

struct SearchArticle {
  std::string body;
  PackedDateTime date = PackDateTime(2024, 5, 1, 12, 0);
};

// The mailbox tree as a list of room ids in tree order.
class ListedMailboxTree : public MailboxTree {
 public:
  void ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const override {
    for (const uint32_t id : ids) visit(id);
  }
  void AddRoom(uint32_t roomId) override { ids.push_back(roomId); }
  std::vector<uint32_t> ids;
};

// Registers room id as "room<id>" and writes its log and index; odd
// articles are unread, none is new.
void MakeSearchRoom(CRoomInfoArray& rooms, uint32_t id, const std::vector<SearchArticle>& articles);

// A data folder with LOG/, the decoder's work files in it, and a room
// registry installed for the test; what a string search works on.
class SearchFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the room and appends it to the tree.
  void MakeRoom(uint32_t id, const std::vector<SearchArticle>& articles);

  TempDir m_dir;
  ScriptedPrompt m_prompt;
  CRoomInfoArray m_rooms;
  CRoomInfoArray* m_previous = nullptr;
  // The decoders' temporary folder before the test: the test's own lies in
  // m_dir, which is gone once the test ends.
  std::filesystem::path m_previousTemp;
  ListedMailboxTree m_tree;
  LastStringSearch m_last;
  CStringSearcherList m_searchers;
};

}  // namespace taruvo::test
