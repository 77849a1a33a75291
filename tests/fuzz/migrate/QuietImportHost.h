// The application's side of an import, for the targets that import: the
// mailbox tree and saving do nothing.
#pragma once

#include "migrate/OldMailBoxImport.h"
#include "store/registry/CRoomInfo.h"

namespace taruvo::fuzz {

class QuietImportHost final : public OldMailBoxImportHost {
 public:
  void AddRoomToTree(const CRoomInfo&) override {}
  bool SaveAll() override { return true; }
};

}  // namespace taruvo::fuzz
