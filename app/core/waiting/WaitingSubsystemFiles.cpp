// The stand-in files as CTaruvoApp makes them.
#include "app/core/waiting/WaitingSubsystemFiles.h"

namespace taruvo {

std::unique_ptr<SubsystemFiles> MakeWaitingSubsystemFiles(std::string fileName, SubsystemCallLog& log) {
  return std::make_unique<WaitingSubsystemFiles>(std::move(fileName), log);
}

}  // namespace taruvo
