// Choosing the names of imported rooms.
#include "migrate/ImportRoomName.h"

#include <string>

#include "foundation/files/PathNoCase.h"
#include "store/registry/CRoomInfoArray.h"

namespace taruvo {

// Finds a name for an imported room that no room in the registry has. MakeImportRoomName settles
// the suffix first and UniqueRoomName then adds a number if needed. Both only look names up, so
// the caller must register the room before it asks for the next name.
ImportRoomName UniqueRoomName(CRoomInfoArray& registry, std::u16string_view name) {
  ImportRoomName result{std::u16string(name), false};
  if (registry.FindByName(name, false) == nullptr) return result;
  result.numbered = true;
  // A registry holds at most ten million rooms, so a free number is found.
  for (uint32_t number = 2;; ++number) {
    const std::string digits = std::to_string(number);
    // Each try starts again from name: with "Work" and "Work-2" taken the result is "Work-3", not
    // "Work-2-3".
    std::u16string candidate(name);
    candidate += u'-';
    candidate.append(digits.begin(), digits.end());
    if (registry.FindByName(candidate, false) == nullptr) {
      result.name = std::move(candidate);
      return result;
    }
  }
}

ImportRoomName MakeImportRoomName(CRoomInfoArray& registry, std::u16string_view mailboxName,
                                  std::span<const std::u16string> candidates) {
  std::u16string name(mailboxName);
  for (const std::u16string& id : candidates) {
    if (!id.empty() && PathEqualsNoCase(id, mailboxName)) {
      name += kMemberMailboxSuffix;
      // One match is enough; a repeated id must not add the suffix twice.
      break;
    }
  }
  return UniqueRoomName(registry, name);
}

}  // namespace taruvo
