// The article properties' Unicode-cache check shown in the maintenance's
// progress dialog ("Uキャッシュ"): its counters, its check and re-creation
// phases and its "中止".
#pragma once

#include <memory>

#include "store/services/UnicodeCacheCheckWindows.h"

namespace taruvo {

class CacheCheckDialogs final : public UnicodeCacheCheckWindows {
 public:
  // Over the window in front (the property sheet).
  std::unique_ptr<UnicodeCacheCheckWindow> Open() override;
};

}  // namespace taruvo
