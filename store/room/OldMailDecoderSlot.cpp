// The slot of the decoder source for articles the predecessor program
// stored, and its default: no decoder, no attachments to remove.
#include <atomic>

#include "platform/services/ProcessService.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

namespace {

// Without the import subsystem such articles show no text; the requests are
// counted so that tests can see the store asked.
class NoOldMailDecoders final : public OldMailDecoderSource {
 public:
  std::unique_ptr<CMailTextDecoder> MakeDecoder(const MAILADDATA&) override {
    m_requests.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  std::optional<OldMailWithoutAttachments> RemoveAttachments(const MAILADDATA&, CXXFile&, uint64_t, uint64_t) override {
    m_requests.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
  }
  size_t Requests() const { return m_requests.load(std::memory_order_relaxed); }

 private:
  std::atomic<size_t> m_requests{0};
};

NoOldMailDecoders g_noOldMailDecoders;
ProcessService<OldMailDecoderSource> g_oldMailDecoders{g_noOldMailDecoders};

}  // namespace

OldMailDecoderSource* SetOldMailDecoderSource(OldMailDecoderSource* source) {
  return g_oldMailDecoders.Install(source);
}

OldMailDecoderSource& CurrentOldMailDecoderSource() { return g_oldMailDecoders.Current(); }

size_t OldMailDecoderRequests() { return g_noOldMailDecoders.Requests(); }

}  // namespace taruvo
