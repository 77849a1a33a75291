// A sent mail's identity file (<base>.ID$) as a kill or another program may
// have left it: loading never crashes, what it accepts can stand in a
// Message-ID and a Date header (visible ASCII parts of bounded length, a
// date within years 1970-9999, a whole digest), and what it accepts saves
// and loads back to the same identity.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"
#include "transfer/smtp/SendIdentity.h"

namespace {

bool IsHeaderSafe(std::string_view part) {
  if (part.size() > 250) return false;
  for (const char c : part) {
    if (c < '!' || c > '~' || c == '<' || c == '>') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("identity");
  const std::filesystem::path path = SendIdentityPath(folder / "25030709050000.STX");
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  const std::optional<SendIdentity> identity = LoadSendIdentity(path);
  if (!identity) return 0;
  fuzz::Check(!identity->messageIdLocal.empty());
  for (const std::string* part : {&identity->messageIdLocal, &identity->messageIdDomain, &identity->partialIdLocal,
                                  &identity->partialIdDomain}) {
    fuzz::Check(IsHeaderSafe(*part));
  }
  fuzz::Check(identity->date > 0 && identity->date <= 253402300799);
  fuzz::Check(identity->draftDigest.size() == 40);
  fuzz::Check(SaveSendIdentity(path, *identity));
  const std::optional<SendIdentity> again = LoadSendIdentity(path);
  fuzz::Check(again.has_value());
  fuzz::Check(again->messageIdLocal == identity->messageIdLocal && again->messageIdDomain == identity->messageIdDomain &&
              again->partialIdLocal == identity->partialIdLocal &&
              again->partialIdDomain == identity->partialIdDomain && again->date == identity->date &&
              again->draftDigest == identity->draftDigest);
  return 0;
}
