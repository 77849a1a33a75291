// How the mail decoders tell the user of a failure: a message box on the
// user-interface thread; a decoder on a worker thread only records it.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// Shows text through the current prompt unless quiet is set or the calling
// thread runs an access; either way the text is returned for the caller's record.
std::u16string ReportDecoderMessage(std::u16string_view text, bool quiet);

}  // namespace taruvo
