// The access's cache workers.
#include "transfer/UnicodeCacheWorkers.h"

namespace taruvo {

UnicodeCacheWorkers::UnicodeCacheWorkers(int workers) { m_pool.Start(workers); }

UnicodeCacheWorkers::~UnicodeCacheWorkers() { m_pool.Stop(); }

void UnicodeCacheWorkers::Enqueue(const std::filesystem::path& path) { m_pool.Enqueue(path); }

}  // namespace taruvo
