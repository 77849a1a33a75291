// Stands in for the import subsystem's decoder of articles the predecessor
// program stored, until it exists: makes no decoder (null), removes no
// attachments, and counts the requests. It is the installed default.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "store/room/CMailArticleData.h"

namespace taruvo {

class WaitingOldMailDecoderSource final : public OldMailDecoderSource {
 public:
  std::unique_ptr<CMailTextDecoder> MakeDecoder(const MAILADDATA& record) override;
  std::optional<OldMailWithoutAttachments> RemoveAttachments(const MAILADDATA& record, CXXFile& log,
                                                             uint64_t offset, uint64_t length) override;
  size_t Requests() const { return m_requests.load(std::memory_order_relaxed); }

 private:
  std::atomic<size_t> m_requests{0};
};

}  // namespace taruvo
