// Ending with nobody to answer.
#include "app/startup/UnattendedEnd.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/frames/CMainFrame.h"
#include "platform/services/UserPrompt.h"
#include "store/services/LongOperation.h"

namespace taruvo {
namespace {

// Tries 10 ms apart while dialogs' loops unwind: two seconds in all.
constexpr int kUnattendedEndTries = 200;
constexpr int kUnattendedEndPauseMs = 10;
// A long operation stops at its next item once its progress dialog is
// dismissed; one item (a large room's compaction) may take a while.
constexpr int kLongOperationEndTries = 6000;

struct UnattendedEndState {
  QPointer<CMainFrame> frame;
  std::function<bool()> keepDrafts;
  UserPrompt* previousPrompt = nullptr;
};

// The modal dialogs, and during a long operation its modeless progress
// dialogs too (dismissing one asks the operation to stop).
void DismissModalWidgets() {
  const bool longOperation = LongOperationScope::Active();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (!widget->isModal() && !(longOperation && qobject_cast<QDialog*>(widget) != nullptr)) continue;
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
      dialog->reject();
    } else {
      widget->close();
    }
  }
}

void GiveUpUnattendedEnd(const UnattendedEndState& state, const char* why) {
  std::fprintf(stderr, "taruvo: the program goes on: %s\n", why);
  if (state.previousPrompt != nullptr) (void)SetCurrentPrompt(state.previousPrompt);
}

void TryUnattendedEnd(const std::shared_ptr<UnattendedEndState>& state, int tries) {
  if (!state->frame) return;
  if (LongOperationScope::Active() && tries < kLongOperationEndTries) {
    DismissModalWidgets();
    QTimer::singleShot(kUnattendedEndPauseMs, state->frame.data(), [state, tries] { TryUnattendedEnd(state, tries + 1); });
    return;
  }
  if (QApplication::activeModalWidget() != nullptr) {
    if (tries < kUnattendedEndTries) {
      DismissModalWidgets();
      QTimer::singleShot(kUnattendedEndPauseMs, state->frame.data(), [state, tries] { TryUnattendedEnd(state, tries + 1); });
      return;
    }
    std::fprintf(stderr, "taruvo: a dialog stays open; ending without it\n");
  }
  if (state->keepDrafts && !state->keepDrafts()) {
    GiveUpUnattendedEnd(*state, "not every draft could be kept");
    return;
  }
  if (!state->frame->CloseUnattended()) GiveUpUnattendedEnd(*state, "the main window stayed open");
}

}  // namespace

void EndUnattended(CMainFrame& frame, std::function<bool()> keepDrafts) {
  auto state = std::make_shared<UnattendedEndState>();
  state->frame = &frame;
  state->keepDrafts = std::move(keepDrafts);
  UserPrompt* previous = SetCurrentPrompt(&UnattendedPrompt());
  // A second signal while the first is under way keeps the first's prompt
  // to go back to.
  state->previousPrompt = previous == &UnattendedPrompt() ? nullptr : previous;
  TryUnattendedEnd(state, 0);
}

}  // namespace taruvo
