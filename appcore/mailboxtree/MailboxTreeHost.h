// What the mailbox tree's edits need of the program around them: whether an
// access runs, the notices to the windows, forgetting a deleted room, and
// saving the files the edits touch besides the tree and the registry.
// app/ implements it over the main frame; tests record the calls.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class MailboxTreeHost {
 public:
  virtual ~MailboxTreeHost() = default;
  virtual bool AccessRunning() const = 0;
  // A control-center notification: kind 4 (mailboxes or their tree
  // changed) or 6 (the to-do list).
  virtual void NotifyControlCenter(uint32_t kind) = 0;
  // Queues idle message 300 with the room id for every child frame, so
  // that the room's windows take its new name.
  virtual void RetitleRoom(uint32_t roomId) = 0;
  // Tells every child frame the room's index path, so that the windows
  // showing it close.
  virtual void CloseRoomWindows(const std::filesystem::path& indexPath) = 0;
  // The room leaves the recently-used window list and the browse history.
  virtual void ForgetRoom(uint32_t roomId) = 0;
  // Writes every data file; false when one could not be written (the user
  // has been told).
  virtual bool SaveAll() = 0;
  // MLFILTER.DAB and ACCOUNT.DAT after a rename of their destinations.
  [[nodiscard]] virtual Outcome SaveSortRules() = 0;
  [[nodiscard]] virtual Outcome SaveAccounts() = 0;
};

}  // namespace taruvo
