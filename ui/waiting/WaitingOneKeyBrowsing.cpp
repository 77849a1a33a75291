// The waiting one-key browsing and the slot of the installed one.
#include "ui/waiting/WaitingOneKeyBrowsing.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {
namespace {

// Returns the pointer by reference, so SetOneKeyBrowsing can assign through the call.
OneKeyBrowsing*& InstalledOneKeyBrowsing() {
  static OneKeyBrowsing* installed = nullptr;
  return installed;
}

}  // namespace

bool WaitingOneKeyBrowsing::RunForKey(uint32_t virtualKey, uint32_t, uint32_t modifiers) {
  NoteWaitingUse("WaitingOneKeyBrowsing");
  m_offers.push_back(Offer{virtualKey, 0, modifiers});
  return false;
}

bool WaitingOneKeyBrowsing::RunForWheel(int delta, uint32_t modifiers) {
  NoteWaitingUse("WaitingOneKeyBrowsing");
  m_offers.push_back(Offer{0, delta, modifiers});
  return false;
}

// While the installed pointer is null, the waiting object answers, so callers need no null check.
OneKeyBrowsing& CurrentOneKeyBrowsing() {
  static WaitingOneKeyBrowsing waiting;
  OneKeyBrowsing* installed = InstalledOneKeyBrowsing();
  return installed ? *installed : waiting;
}

// The result is null when nothing was installed before; passing it back restores that state.
// Neither object is deleted here, so an installed one must live as long as it is in the slot.
OneKeyBrowsing* SetOneKeyBrowsing(OneKeyBrowsing* browsing) {
  OneKeyBrowsing* previous = InstalledOneKeyBrowsing();
  InstalledOneKeyBrowsing() = browsing;
  return previous;
}

}  // namespace taruvo
