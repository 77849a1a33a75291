// The stand-in fonts-and-colours page.
#include "options/waiting/WaitingFontColorPage.h"

#include <atomic>

#include "foundation/WaitingNotice.h"

namespace taruvo {

namespace {
// Passes each request for the fonts page to NoteWaitingUse and counts it in a process-wide atomic
// that Requests() reads.
std::atomic<int> g_fontPageRequests{0};
}  // namespace

void WaitingFontColorPage::NoteFontPageRequested() {
  NoteWaitingUse("WaitingFontColorPage");
  ++g_fontPageRequests;
}

int WaitingFontColorPage::Requests() { return g_fontPageRequests.load(); }

}  // namespace taruvo
