// The desktop's beep behind the core's SystemBeep; the application installs
// it at start-up (SetSystemBeep).
#pragma once

#include "platform/services/SystemBeep.h"

namespace taruvo {

class QtSystemBeep final : public SystemBeep {
 public:
  // Beeps on the user-interface thread (posted there from any other).
  void Beep() override;
};

}  // namespace taruvo
