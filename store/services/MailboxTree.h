// What the room registry needs of the mailbox tree of the control center:
// its mailboxes in tree order, and adding a room the tree lacks. The
// mailbox tree (SELECTOR.DAT) implements it when it exists; until then
// ListedMailboxTree is the one implementation: a flat list of room ids in
// tree order that records what was added.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace taruvo {

class MailboxTree {
 public:
  virtual ~MailboxTree() = default;
  // Calls visit with the room id of every mailbox node in a pre-order walk
  // (a node before its children, children in their order). Folder nodes
  // are not visited.
  virtual void ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const = 0;
  // Adds a mailbox node for the room unless the tree has one already.
  virtual void AddRoom(uint32_t roomId) = 0;
};

class ListedMailboxTree final : public MailboxTree {
 public:
  ListedMailboxTree() = default;
  explicit ListedMailboxTree(std::vector<uint32_t> roomIds) : roomIds(std::move(roomIds)) {}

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

  std::vector<uint32_t> roomIds;  // in tree order
  std::vector<uint32_t> added;    // the rooms AddRoom appended, in order
};

}  // namespace taruvo
