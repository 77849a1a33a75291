// A mailbox tree that is a list of room ids in order: for a walk over rooms
// where no tree exists (the registry's rooms as they are), and for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "store/services/MailboxTree.h"

namespace taruvo {

class FlatMailboxTree final : public MailboxTree {
 public:
  FlatMailboxTree() = default;
  explicit FlatMailboxTree(std::vector<uint32_t> roomIds) : roomIds(std::move(roomIds)) {}

  void ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const override {
    for (const uint32_t id : roomIds) visit(id);
  }
  void AddRoom(uint32_t roomId) override {
    for (const uint32_t id : roomIds) {
      if (id == roomId) return;
    }
    roomIds.push_back(roomId);
    added.push_back(roomId);
  }

  std::vector<uint32_t> roomIds;  // in order
  std::vector<uint32_t> added;    // the rooms AddRoom appended, in order
};

}  // namespace taruvo
