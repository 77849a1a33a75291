#include "app/core/ArchiveClasses.h"

#include "foundation/FoundationClasses.h"

namespace taruvo {

void RegisterAllArchiveClasses() {
  // Lowest library first, as the layers build on each other.
  RegisterFoundationClasses();
}

}  // namespace taruvo
