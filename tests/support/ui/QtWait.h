// Waiting in Qt tests: on a condition (never on a count of event-loop turns),
// and for a modal dialog that the code under test is about to open.
#pragma once

#include <functional>

class QString;
class QWidget;

namespace taruvo::test {

// Runs the event loop until the condition holds or the time is up; returns
// whether it held.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Arranges for `handle` to run once, from the event loop, when a modal widget
// is active; it gets that widget. Call it before the code that opens the
// dialog and blocks in it. When no modal widget shows up within the time,
// `handle` is not called (the test then fails on its own expectations).
void WhenModalAppears(std::function<void(QWidget*)> handle, int timeoutMs = 10000);
// The same for the modal widget named `name` only, so that a dialog opened
// from inside another is not mistaken for its parent; a failure of the test
// when none came in time.
void WhenDialogNamed(const QString& name, std::function<void(QWidget*)> handle, int timeoutMs = 10000);

}  // namespace taruvo::test
