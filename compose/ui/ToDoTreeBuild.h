// Building the to-do page's tree: per account (in account order) its mail
// reserved for download, then for deletion on its server, then its idle
// send reservations; then the reservations whose account is gone; then the
// ones carried out, newest first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compose/todo/CToDoList.h"

namespace taruvo {

class CAccountArray;
class CReceiveMailItem;
class CReceiveMailList;
class CReceiveMailListsContainer;
class CTDTRNode;
class CToDoListContainer;

inline constexpr char16_t kToDoRootLabel[] = u"予約";
inline constexpr char16_t kNoAccountHeading[] = u"アカウントなし(実行できません)";
inline constexpr char16_t kDoneHeading[] = u"実行済";

struct ToDoTreeSources {
  const CAccountArray* accounts = nullptr;  // none: every reservation is without an account
  CReceiveMailListsContainer* serverLists = nullptr;
  CToDoListContainer* toDo = nullptr;
  PurgeSettings purge;  // what the heading of carried-out reservations says
  // The accounts of the running access when it has its own list; their
  // server reservations it is carrying out are left out.
  std::optional<std::vector<uint32_t>> runningAccounts;
};

// Rebuilds everything below root under the server-mail lists lock and then
// the to-do lock; nodes of the last build are reused by key.
void BuildToDoTree(CTDTRNode& root, const ToDoTreeSources& sources);

// "MM/DD hh:mm subject", the subject decoded from the stored header lines
// (empty when none are stored). The caller holds the lists' lock.
std::u16string FormatServerMailText(const CReceiveMailList& list, const CReceiveMailItem& item);

// The label of the carried-out heading.
std::u16string DoneHeadingLabel(const PurgeSettings& purge);

}  // namespace taruvo
