// The installer's message boxes: every one is captioned with the setup
// title, over the dialog that is active.
#pragma once

#include <string>

#include "platform/services/UserPrompt.h"

namespace taruvo {

class SetupPrompt final : public UserPrompt {
 public:
  explicit SetupPrompt(std::u16string title) : m_title(std::move(title)) {}

  void Message(std::u16string_view text, Kind kind) override;
  bool YesNo(std::u16string_view text, bool defaultYes) override;
  bool OkCancel(std::u16string_view text) override;
  // The installer holds no shared files; nobody asks it.
  bool SharingViolation(std::u16string_view first, std::u16string_view second) override { return false; }

 private:
  std::u16string m_title;
};

}  // namespace taruvo
