// The record that tells the control center what changed (a mailbox, the
// mailbox tree, the to-do list, marks, the browse mode, display settings,
// an access, a compose window, the active mail window), and its kinds.
#pragma once

#include <cstdint>

namespace taruvo {

struct TCCNOTIFY {
  uint32_t kind = 0;
  uint64_t param = 0;  // kind 7: the article-flag mask (low 32 bits); kind 15: the compose document
  uint32_t arg = 0;    // kind 3: the room id of the mail window that became active
  uint32_t flag = 0;   // carried along; no receiver reads it
};

enum TCCNotifyKind : uint32_t {
  kTCCActiveWindow = 3,
  kTCCRoomsChanged = 4,
  kTCCToDoChanged = 6,
  kTCCArticleFlags = 7,
  kTCCBrowseMode = 8,
  kTCCKind9 = 9,
  kTCCMarkDisplay = 10,
  kTCCKind11 = 11,
  kTCCSettings = 12,
  kTCCKind13 = 13,
  kTCCAccessState = 14,
  kTCCEditWindow = 15,
  kTCCMarkColumn = 16,
};

// Article-flag bits of kind 7 for the marks the index record keeps no bit of.
inline constexpr uint32_t kTCCFlagNew = 0x100000;
inline constexpr uint32_t kTCCFlagSavePlanned = 0x200000;
inline constexpr uint32_t kTCCFlagAny = 0xFFFFFFFFu;

}  // namespace taruvo
