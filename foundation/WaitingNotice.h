// The one line a waiting stand-in (a class named Waiting..., standing in for
// a part of the program not built yet) writes on standard error, so that a
// stand-in still answering in a running program, or a real service that
// start-up forgot to install, is noticed.
#pragma once

#include <string_view>

namespace taruvo {

// Writes "taruvo: not built yet: <standIn> was used" on standard error the
// first time it is called with this name in the process; later calls with
// the same name write nothing. Safe from any thread.
void NoteWaitingUse(std::string_view standIn);

}  // namespace taruvo
