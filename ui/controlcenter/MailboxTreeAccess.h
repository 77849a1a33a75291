// How the control center's mailbox page reaches the program's mailbox tree
// and its edits: the application installs one over its loaded tree; without
// one the page lists the registry's mailboxes and offers no edits.
#pragma once

#include <memory>

namespace taruvo {

class CSelectorData;
class MailboxTreeEdits;

class MailboxTreeAccess {
 public:
  virtual ~MailboxTreeAccess() = default;
  // The tree, or null before start-up loaded it.
  virtual CSelectorData* Tree() = 0;
  // The edits over the tree (null while there is no tree).
  virtual MailboxTreeEdits* Edits() = 0;
  virtual bool AccessRunning() const = 0;
  // Holds timer access back until the answer is released (a move or a
  // delete runs under it).
  virtual std::shared_ptr<void> HoldTimerAccess() = 0;
};

// The installed access, or null.
MailboxTreeAccess* CurrentMailboxTreeAccess();
// Installs access (null: none); returns the previous one.
MailboxTreeAccess* SetMailboxTreeAccess(MailboxTreeAccess* access);

}  // namespace taruvo
