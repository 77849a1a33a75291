// The installed fragment manager of the import.
#include "store/import/ImportServices.h"

#include <atomic>

namespace taruvo {

namespace {

std::atomic<CFragmentManager*> g_fragments{nullptr};

}  // namespace

CFragmentManager* ImportFragmentManager() { return g_fragments.load(std::memory_order_acquire); }

CFragmentManager* SetImportFragmentManager(CFragmentManager* manager) { return g_fragments.exchange(manager); }

}  // namespace taruvo
