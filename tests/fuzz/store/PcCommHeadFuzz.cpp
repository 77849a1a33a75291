// The head parser of PC-communication mail over any bytes, in every form
// and both modes, with the log ending at the text or going on after it: it must neither crash nor read past the text, and no value
// may grow beyond what the text holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/room/PcCommMailHead.h"

namespace {

using namespace taruvo;

void Parse(std::string_view text, uint32_t flags, uint16_t kind, PcCommHeadMode mode) {
  for (const bool logGoesOn : {false, true}) {
    PcCommHead head;
    (void)ParsePcCommHead(text, static_cast<uint32_t>(text.size()), flags, kind, mode, head, logGoesOn);
    if (head.title.size() > text.size() || head.mark.size() > 2) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const PcCommHeadMode mode : {PcCommHeadMode::Sender, PcCommHeadMode::ReplyTarget}) {
    Parse(text, 0, 0, mode);
    Parse(text, MailFlag::kContent, MailKind::kSent, mode);
    Parse(text, MailFlag::kContent, 0x4, mode);
    Parse(text, MailFlag::kContent, 0, mode);
  }
  return 0;
}
