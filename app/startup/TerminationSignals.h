// SIGTERM and SIGINT end the program through the event loop (the settings
// are saved, open drafts kept), instead of killing it mid-write.
#pragma once

#include <functional>

class QObject;

namespace taruvo {

// Installs the handlers; `end` runs from the event loop, in context's
// thread, each time a signal arrives. Call once, from the user-interface
// thread.
void OnTerminationSignals(QObject* context, std::function<void()> end);

}  // namespace taruvo
