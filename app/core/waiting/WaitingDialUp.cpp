// The dial-up line that is not available.
#include "app/core/waiting/WaitingDialUp.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

// Fails each dial with a fixed status text and counts dials and hang-ups, touching no line.
bool WaitingDialUp::Dial(const std::u16string&, const std::u16string&, const std::u16string&,
                         const std::atomic<bool>&, std::u16string& statusText, bool& reused) {
  NoteWaitingUse("WaitingDialUp");
  ++dials;
  // Both output parameters are set even on failure, so the caller reads no stale value.
  reused = false;
  statusText = kDialUpNotAvailableText;
  return false;
}

void WaitingDialUp::HangUp() {
  NoteWaitingUse("WaitingDialUp");
  ++hangUps;
}

std::unique_ptr<DialUpConnection> MakeWaitingDialUp() { return std::make_unique<WaitingDialUp>(); }

}  // namespace taruvo
