// INSERVER.DAT texts, damaged or crafted: loading never crashes, leaves every
// list sorted without two items of one UIDL, and what it keeps writes back
// to a text that loads to the same lists.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "transfer/servermails/CReceiveMailList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A data folder that does not exist: dropping duplicates deletes nothing real.
  taruvo::CReceiveMailLists lists("/nonexistent/taruvo-fuzz");
  taruvo::ParseInServerText(input, lists);
  for (const auto& list : lists.Lists) {
    uint64_t largest = 0;
    for (size_t i = 0; i < list->Items.size(); ++i) {
      largest = std::max(largest, list->Items[i]->ID);
      if (i > 0 && !(list->Items[i - 1]->UIDL < list->Items[i]->UIDL)) std::abort();
    }
    if (largest != list->LastID) std::abort();
  }
  const std::string text = taruvo::InServerFileText(lists);
  taruvo::CReceiveMailLists again("/nonexistent/taruvo-fuzz");
  taruvo::ParseInServerText(text, again);
  if (taruvo::InServerFileText(again) != text) std::abort();
  return 0;
}
