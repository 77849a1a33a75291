// A draft from UPLOAD/ as sending reads it: decoded text, its header field
// lines, addresses and the user's Message-ID. The parse never throws and a
// Message-ID it takes is one bracketed identifier without line breaks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codec/header/CMailHeaderInfo.h"
#include "foundation/text/TextConversion.h"
#include "transfer/smtp/SmtpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = taruvo::DecodeTextBuffer(bytes);
  taruvo::CMailHeaderInfo header;
  std::u16string body;
  std::u16string error;
  if (taruvo::ParseDraftHeader(text, header, body, error, size % 2 == 0)) {
    if (header.to.empty() && header.cc.empty() && header.bcc.empty()) std::abort();
    if (body.size() > text.size()) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  const std::string& id = header.messageId;
  if (!id.empty() && (id.front() != '<' || id.back() != '>' || id.find_first_of("\r\n") != std::string::npos)) {
    std::abort();
  }
  return 0;
}
