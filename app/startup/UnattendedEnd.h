// The end of the program when nobody is there to answer (a termination
// signal): no question may hold it up and no draft may be lost.
#pragma once

#include <functional>

namespace taruvo {

class CMainFrame;

// Lets every question take its default answer from now on, dismisses the
// open dialogs and waits (in the event loop) until their loops have
// unwound, has keepDrafts keep the compose windows' text for the next
// start, and closes the main frame without asking. When keepDrafts fails
// or the frame stays, the program stays too, with the questions asked
// again; standard error says why.
void EndUnattended(CMainFrame& frame, std::function<bool()> keepDrafts);

}  // namespace taruvo
