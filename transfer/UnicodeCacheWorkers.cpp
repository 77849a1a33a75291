// The access's cache workers.
#include "transfer/UnicodeCacheWorkers.h"

#include <memory>

#include "foundation/CFileMode.h"
#include "foundation/CXXFile.h"

namespace taruvo {

namespace {
constexpr int32_t kSpoolBlockSize = 65536;
}  // namespace

UnicodeCacheWorkers::UnicodeCacheWorkers(int workers) { m_pool.Start(workers); }

UnicodeCacheWorkers::~UnicodeCacheWorkers() { m_pool.Stop(); }

void UnicodeCacheWorkers::Enqueue(const std::filesystem::path& path) {
  auto file = std::make_unique<CXXFile>(kSpoolBlockSize);
  if (!file->Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite)) return;
  m_pool.Enqueue(path, std::move(file));
}

}  // namespace taruvo
