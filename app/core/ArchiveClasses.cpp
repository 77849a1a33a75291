#include "app/core/ArchiveClasses.h"

#include "foundation/FoundationClasses.h"
#include "store/StoreClasses.h"

namespace taruvo {

void RegisterAllArchiveClasses() {
  // Lowest library first, as the layers build on each other.
  RegisterFoundationClasses();
  RegisterStoreClasses();
}

}  // namespace taruvo
