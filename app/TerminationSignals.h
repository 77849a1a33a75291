// SIGTERM and SIGINT close the main frame through its ordinary close (the
// settings are saved), instead of killing the program mid-write.
#pragma once

class QWidget;

namespace taruvo {

// Installs the handlers; `frame` is closed from the event loop when a
// signal arrives. Call once, from the user-interface thread.
void CloseOnTerminationSignals(QWidget* frame);

}  // namespace taruvo
