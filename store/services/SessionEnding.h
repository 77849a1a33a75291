// Whether the desktop session is ending: set while the program answers the
// desktop's request to end the session, so that no long rewrite of a
// room's files starts then.
#pragma once

namespace taruvo {

bool SessionEnding();
void SetSessionEnding(bool ending);

}  // namespace taruvo
