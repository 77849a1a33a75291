// POP3 answer lines from a hostile server: the UIDL and LIST line parser and
// the greeting's time stamp must never crash; a UIDL is a token of the line
// byte for byte (a NUL read as a blank ends it), and one the lists keep reads
// back as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "transfer/pop3/Pop3Client.h"
#include "transfer/pop3/Pop3Reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // An answer line as the dialogue reads it, NUL bytes blanked.
  std::string line(input);
  taruvo::BlankNulBytes(line);
  if (line.size() != size || line.find('\0') != std::string::npos) std::abort();
  for (const bool sizeList : {false, true}) {
    const auto item = taruvo::ParseListLine(line, sizeList);
    if (!item) continue;
    if (!sizeList && (item->UIDL.empty() || item->UIDL.find_first_of(std::string_view(" \t\0", 3)) != std::string::npos ||
                      line.find(item->UIDL) == std::string::npos)) {
      std::abort();
    }
    if (!sizeList && taruvo::IsStorableUidl(item->UIDL) &&
        (item->UIDL.size() > taruvo::kMaxUidlBytes || item->UIDL.find('\r') != std::string::npos)) {
      std::abort();
    }
    if (sizeList && !item->UIDL.empty()) std::abort();
  }
  const bool positive = taruvo::IsPositiveReply(input);
  if (positive && (size < 3 || input[0] != '+')) std::abort();
  const std::string stamp = taruvo::GreetingTimeStamp(input);
  if (!stamp.empty() && (stamp.front() != '<' || stamp.back() != '>' || input.find(stamp) == std::string_view::npos)) {
    std::abort();
  }
  if (taruvo::ReplyText(input).size() > size) std::abort();
  return 0;
}
