/*
 * Hands the runtime classes of the demand-load object and the mail store to the archive class
 * registry.
 */
#include "store/room/StoreClasses.h"

#include "platform/archive/CObject.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

void RegisterStoreClasses() {
  RegisterArchiveClass(CDemmandLoadObject::kRuntimeClass);
  RegisterArchiveClass(CMailArticleData::kRuntimeClass);
}

}  // namespace taruvo
