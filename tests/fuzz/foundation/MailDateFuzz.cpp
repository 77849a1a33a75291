// Date header values from outside: the parser must never crash, read past
// its input or give a negative time, and what it reads must survive being
// written out and read again.
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/dates/MailDate.h"
#include "foundation/text/HeaderTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const int64_t seconds = taruvo::ParseMailDate(input);
  if (seconds < 0) std::abort();
  if (seconds >= 86400 && seconds < 4102444800 - 86400) {
    // Written in the computer's zone: in UTC and in Japan (where the program
    // is used), the text must read back as the same time.
    for (const char* zone : {"UTC0", "Asia/Tokyo"}) {
      setenv("TZ", zone, 1);
      tzset();
      if (taruvo::ParseMailDate(taruvo::FormatMailDate(seconds)) != seconds) std::abort();
    }
  }

  // Every token lies inside the input and every call makes progress.
  for (const bool comments : {false, true}) {
    for (const bool quoted : {false, true}) {
      std::string_view cursor = input;
      std::string_view token;
      while (taruvo::NextHeaderToken(cursor, token, comments, quoted)) {
        if (token.empty() || token.data() < input.data() ||
            token.data() + token.size() > input.data() + input.size() ||
            cursor.data() != token.data() + token.size()) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
