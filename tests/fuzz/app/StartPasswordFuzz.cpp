// The start-up password's stored hash as SETTING.DAT of another
// installation may hold it: any text is checked without a crash and matches
// no password unless it is a hash of ours. The iteration count is held low
// here (the check itself allows up to 10,000,000, seconds per input).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appcore/settings/StartPassword.h"
#include "platform/text/Cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string hash = taruvo::Cp932ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  // "pbkdf2-sha256$<iterations>$...": at most four digits of iterations.
  constexpr std::u16string_view kScheme = u"pbkdf2-sha256$";
  if (hash.starts_with(kScheme)) {
    const size_t digits = hash.find(u'$', kScheme.size());
    if (digits != std::u16string::npos && digits - kScheme.size() > 4) {
      hash.replace(kScheme.size(), digits - kScheme.size(), u"1000");
    }
  }
  if (taruvo::CheckStartPassword(hash, u"") && !hash.empty()) std::abort();
  (void)taruvo::CheckStartPassword(hash, u"Pa55word");
  return 0;
}
