// mailto: URLs from outside (links, other programs): the decoder must never
// crash or read past its input, header values never hold a line break, and
// a NUL is always refused.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appcore/instance/CommandLine.h"
#include "codec/outgoing/MailtoUrl.h"
#include "platform/text/WideText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  taruvo::MailtoDraft draft;
  const taruvo::MailtoResult result = taruvo::ParseMailtoUrl(taruvo::Utf8ToUtf16(input), false, draft);
  if (result == taruvo::MailtoResult::kDecoded) {
    for (const auto& header : draft.headers) {
      if (header.value.find_first_of(u"\r\n") != std::u16string::npos) std::abort();
    }
  }
  (void)taruvo::UrlDecodeBytes(input);

  // The same bytes as a command line split at NUL bytes.
  std::vector<std::string> arguments;
  size_t start = 0;
  for (size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\0') {
      arguments.push_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  const auto options = taruvo::ParseCommandLine(arguments, "/home/fuzz");
  if (!options.dataFolder.is_absolute()) std::abort();
  return 0;
}
