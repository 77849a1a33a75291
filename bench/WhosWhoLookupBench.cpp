// The Rid'o Zed list's name lookup as the mail store uses it: 100,000
// lookups (nine in ten found) against lists of 20,000 and of 2,000 entries,
// printed as a ratio of the two in the same run. A sorted index gives
// about log(20,000) / log(2,000), some 1.3; a linear search would give 10.
// LOOKUPS in the environment changes the number of lookups.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "addressbook/CWhosWhoList.h"
#include "bench/BenchSupport.h"
#include "platform/text/WideText.h"

using namespace taruvo;

namespace {

std::u16string WhosWhoBenchAddress(long n) {
  return u"person" + Utf8ToUtf16(std::to_string(n)) + u"@example" + Utf8ToUtf16(std::to_string(n % 37)) + u".jp";
}

// CPU seconds for the lookups against a list of entries people; the names
// found are counted so that nothing is optimised away.
double WhosWhoLookupSeconds(long people, long lookups, long& found) {
  CWhosWhoList list;
  for (long i = 0; i < people; ++i) {
    list.AddEntry(std::make_unique<CWhosWhoData>(u"", u"Name " + Utf8ToUtf16(std::to_string(i)),
                                                 WhosWhoBenchAddress(i)));
  }
  std::vector<std::u16string> queries;
  queries.reserve(static_cast<size_t>(lookups));
  for (long i = 0; i < lookups; ++i) {
    // One query in ten asks for an address nobody has.
    queries.push_back(i % 10 == 9 ? u"stranger" + Utf8ToUtf16(std::to_string(i)) + u"@example.org"
                                  : WhosWhoBenchAddress((i * 7919) % people));
  }
  std::u16string name;
  (void)list.LookupName(queries[0], name);  // builds the index
  const double start = bench::CpuSeconds();
  for (const std::u16string& query : queries) {
    if (list.LookupName(query, name)) ++found;
  }
  return bench::CpuSeconds() - start;
}

}  // namespace

int main() {
  const long lookups = bench::EnvNumber("LOOKUPS", 100000);
  long found = 0;
  const double small = WhosWhoLookupSeconds(2000, lookups, found);
  const double large = WhosWhoLookupSeconds(20000, lookups, found);
  std::printf("%ld lookups against 2,000 entries   %.3f s\n", lookups, small);
  std::printf("%ld lookups against 20,000 entries  %.3f s\n", lookups, large);
  std::printf("ratio 20,000 / 2,000: %.2f (a sorted index about 1.3, a linear search 10)  found %ld\n",
              large / small, found);
  return 0;
}
