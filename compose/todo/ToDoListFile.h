// TODOLIST.DAT: the to-do list as key=value lines, one block per item from
// "SendMail:" to "/", inside the two-generation settings container.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CToDoList;

// The largest piece size a reservation may ask for, in KB (1 GiB).
inline constexpr uint32_t kMaxFragmentSizeKb = 1u << 20;

// The whole text of the list, as it goes into the container.
std::u16string FormatToDoListText(const CToDoList& list);

// Writes the list to TODOLIST.DAT in dataFolder. The caller holds the
// to-do lock. A failure names the file.
Outcome SaveToDoList(const CToDoList& list, const std::filesystem::path& dataFolder);

// What a load found besides the items: messages for the user (skipped
// lines, refused items, pieces too large), none when all was sound. A
// draft that is missing loads like any other and shows "？？？" once the
// file check finds it gone.
struct ToDoLoadReport {
  bool fileRead = false;  // some generation was read
  std::vector<std::u16string> messages;
};

// Appends the blocks read from nextLine (false at the end) to the list.
// Items whose draft or attachments lie outside the places a reservation may
// refer to are refused; see the messages.
void LoadToDoLines(const std::function<bool(std::u16string&)>& nextLine, CToDoList& list, ToDoLoadReport& report);

// Appends the items stored in TODOLIST.DAT in dataFolder to the list. A
// missing file gives nothing, silently; a damaged one is told by the
// container and kept aside before anything can be written over it.
ToDoLoadReport LoadToDoList(CToDoList& list, const std::filesystem::path& dataFolder);

}  // namespace taruvo
