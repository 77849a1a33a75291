// The access's cache workers.
#include "transfer/UnicodeCacheWorkers.h"

#include "store/import/SpoolUnicodeCache.h"

namespace taruvo {

// Ties the pool's life to this object, starting it here and stopping it on destruction; Enqueue
// moves ownership of the opened spool into the pool.
UnicodeCacheWorkers::UnicodeCacheWorkers(int workers) { m_pool.Start(workers); }

UnicodeCacheWorkers::~UnicodeCacheWorkers() { m_pool.Stop(); }

void UnicodeCacheWorkers::Enqueue(const std::filesystem::path& path) {
  std::unique_ptr<CXXFile> spool = OpenSpoolForCache(path);
  if (spool) m_pool.Enqueue(path, std::move(spool));
}

}  // namespace taruvo
