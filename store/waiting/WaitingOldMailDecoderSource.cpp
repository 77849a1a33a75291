// The decoder source that has no decoder yet, and the slot it is the
// default of.
#include "store/waiting/WaitingOldMailDecoderSource.h"

#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"

namespace taruvo {

namespace {

WaitingOldMailDecoderSource g_standInOldMailDecoderSource;
// The slot refers to the source above, so the source is defined first: objects in one file are
// initialized in order of definition.
ProcessService<OldMailDecoderSource> g_oldMailDecoders{g_standInOldMailDecoderSource};

}  // namespace

OldMailDecoderSource* SetOldMailDecoderSource(OldMailDecoderSource* source) {
  return g_oldMailDecoders.Install(source);
}

OldMailDecoderSource& CurrentOldMailDecoderSource() { return g_oldMailDecoders.Current(); }

// Counts only requests that reached the default source; those answered by another installed source
// are not included.
size_t OldMailDecoderRequests() { return g_standInOldMailDecoderSource.Requests(); }

std::unique_ptr<CMailTextDecoder> WaitingOldMailDecoderSource::MakeDecoder(const MAILADDATA&) {
  NoteWaitingUse("WaitingOldMailDecoderSource");
  // Relaxed order is enough because the counter guards no other data.
  m_requests.fetch_add(1, std::memory_order_relaxed);
  return nullptr;
}

// Leaves the log untouched and answers with no value, but still counts as a request.
std::optional<OldMailWithoutAttachments> WaitingOldMailDecoderSource::RemoveAttachments(const MAILADDATA&, CXXFile&,
                                                                                        uint64_t, uint64_t) {
  NoteWaitingUse("WaitingOldMailDecoderSource");
  m_requests.fetch_add(1, std::memory_order_relaxed);
  return std::nullopt;
}

}  // namespace taruvo
