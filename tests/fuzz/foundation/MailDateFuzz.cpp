// Date header values from outside: the parser must never crash or read past
// its input, a date it reads must lie where its header says (1970-2099 of
// the text's zone), and what it reads must survive being written out and
// read again.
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
  // 1970-01-01 00:00:00 and 2099-12-31 23:59:60, each moved by a zone of at
  // most 99:59 either way.
  constexpr int64_t kLargestZone = (99 * 60 + 59) * 60;
  constexpr int64_t kFirst = 0 - kLargestZone;
  constexpr int64_t kLast = 4102444800 + kLargestZone;
  if (seconds != 0 && (seconds < kFirst || seconds > kLast)) std::abort();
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
