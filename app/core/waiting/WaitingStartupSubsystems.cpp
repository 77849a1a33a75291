// The stand-in steps as CTaruvoApp's default.
#include "app/core/waiting/WaitingStartupSubsystems.h"

namespace taruvo {

std::unique_ptr<StartupSubsystems> MakeWaitingStartupSubsystems() {
  return std::make_unique<WaitingStartupSubsystems>();
}

}  // namespace taruvo
