// Stands in for the mailbox tree (SELECTOR.DAT) until it exists: a flat
// list of room ids in tree order that records what was added.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "store/services/MailboxTree.h"

namespace taruvo {

class WaitingMailboxTree final : public MailboxTree {
 public:
  WaitingMailboxTree() = default;
  explicit WaitingMailboxTree(std::vector<uint32_t> roomIds) : roomIds(std::move(roomIds)) {}

  void ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const override {
    NoteWaitingUse("WaitingMailboxTree");
    for (const uint32_t id : roomIds) visit(id);
  }
  void AddRoom(uint32_t roomId) override {
    NoteWaitingUse("WaitingMailboxTree");
    for (const uint32_t id : roomIds) {
      if (id == roomId) return;
    }
    roomIds.push_back(roomId);
    added.push_back(roomId);
  }

  std::vector<uint32_t> roomIds;  // in tree order
  std::vector<uint32_t> added;    // the rooms AddRoom appended, in order
};

}  // namespace taruvo
