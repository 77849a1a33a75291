// What the room registry needs of the mailbox tree of the control center:
// its mailboxes in tree order, and adding a room the tree lacks. The
// mailbox tree (SELECTOR.DAT) implements it; FlatMailboxTree is a list of
// rooms in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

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
  // The same for a caller that has the room's name at hand (the registry
  // adding its rooms), so that the tree need not look the room up.
  virtual void AddNamedRoom(uint32_t roomId, std::u16string_view name) {
    (void)name;
    AddRoom(roomId);
  }
};

}  // namespace taruvo
