// The work item of one article in a sort run: the texts the rules need and
// the slot its destination number goes to. The thread that gathers an
// article (the calling thread or a worker) matches and destroys its item.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/decode/CAMBForSearch.h"

namespace taruvo {

// One text in one of two forms: code page 932 bytes or UTF-16 (at most one
// is set; neither means the mail has no such text).
struct SortTextPair {
  std::optional<std::string> bytes;
  std::optional<std::u16string> wide;
  bool Empty() const { return !bytes && !wide; }
};
void ReleaseSortAddressPair(SortTextPair& pair);
void SetSortTextWide(SortTextPair& pair, std::u16string_view text);

struct CMailInfoForSort {
  uint16_t kind = 0;  // the record's kind bits
  SortTextPair ownAccount;
  SortTextPair ownAddresses;  // the account's address and aliases, each followed by U+007F
  SortTextPair peerAddress;
  SortTextPair subject;
  std::unique_ptr<CAMBForSearch> text;
  std::unique_ptr<std::vector<std::string>> rawHeaderLines;
  std::unique_ptr<std::vector<std::u16string>> cachedHeaderLines;
  std::u16string defaultDestination;
  uint32_t* slot = nullptr;
};

}  // namespace taruvo
