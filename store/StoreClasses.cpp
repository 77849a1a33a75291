/*
 * Passes the runtime classes of two store classes to the archive's registration, in one call.
 */
#include "store/StoreClasses.h"

#include "platform/CObject.h"
#include "store/CDemmandLoadObject.h"
#include "store/CMailArticleData.h"

namespace taruvo {

void RegisterStoreClasses() {
  RegisterArchiveClass(CDemmandLoadObject::kRuntimeClass);
  RegisterArchiveClass(CMailArticleData::kRuntimeClass);
}

}  // namespace taruvo
