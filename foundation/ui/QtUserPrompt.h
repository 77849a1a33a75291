// The application's UserPrompt: message boxes and the "file in use" dialog,
// over the active window. Off the user-interface thread, and on an access
// thread, it shows nothing: messages go to standard error and the answer is
// no, cancel or give up.
#pragma once

#include "platform/services/UserPrompt.h"

namespace taruvo {

class QtUserPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view text, Kind kind) override;
  bool YesNo(std::u16string_view text, bool defaultYes) override;
  bool OkCancel(std::u16string_view text) override;
  bool SharingViolation(std::u16string_view first, std::u16string_view second) override;
};

}  // namespace taruvo
