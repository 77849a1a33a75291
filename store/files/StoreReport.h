// A message the store has for the user, kept until its caller shows it.
#pragma once

#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Shown with ShowFailure and the kind: a failure, or a notice such as a
// rebuilt index.
struct StoreReport {
  Failure failure;
  UserPrompt::Kind kind = UserPrompt::Kind::Error;
};

}  // namespace taruvo
