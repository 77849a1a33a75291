// The application's CharsetChooser: the charset dialog and the open-file
// dialog of the text-file command, over the active window. Install it with
// SetCurrentCharsetChooser on the user-interface thread.
#pragma once

#include "codec/textfile/CharsetChooser.h"

namespace taruvo {

class QtCharsetChooser final : public CharsetChooser {
 public:
  std::optional<CharsetAnswer> AskCharset(const CharsetQuestion& question) override;
  std::optional<std::filesystem::path> ChooseTextFile(const std::filesystem::path& initialFolder) override;
};

}  // namespace taruvo
