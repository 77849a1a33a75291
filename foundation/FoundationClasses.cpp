/*
 * Hands the runtime class records of the history list and the record array to the archive class
 * registry.
 */
#include "foundation/FoundationClasses.h"

#include "foundation/CHistoryStringArray.h"
#include "foundation/CRecordArray.h"
#include "platform/CObject.h"

namespace taruvo {

void RegisterFoundationClasses() {
  RegisterArchiveClass(CHistoryStringArray::kRuntimeClass);
  RegisterArchiveClass(CRecordArray::kRuntimeClass);
}

}  // namespace taruvo
