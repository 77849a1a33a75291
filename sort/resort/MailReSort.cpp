/*
 * Re-sorts mailboxes by first moving their files aside and then sorting the mail back out of them.
 * Run works in two passes: RenameMailBox moves every chosen mailbox to a temporary one, and only
 * when all have moved does the sorter empty the temporaries one by one. RemoveTemporaryMailbox
 * deletes a temporary only after finding it empty; otherwise it is handed to the services to be
 * kept. Reasons for failure gather in the caller's list.
 */
#include "sort/resort/MailReSort.h"

#include <algorithm>
#include <system_error>

#include "foundation/files/FileRenames.h"
#include "foundation/text/NumberText.h"
#include "sort/sorter/CMailSorter.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/DataFolder.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {

namespace {

constexpr const char* kReSortFileExtensions[] = {".IDX", ".DAT", ".TARUVOUC"};
constexpr int kFirstTemporaryNumber = 2;
constexpr int kLastTemporaryNumber = 99;

// The order of extensions is the same for every room, so the lists of two rooms match entry by
// entry when RenameFileSet gets them.
std::vector<std::filesystem::path> RoomFilePaths(uint32_t roomId) {
  std::vector<std::filesystem::path> paths;
  for (const char* extension : kReSortFileExtensions) {
    std::filesystem::path path = MakeRoomLogFullBase(roomId);
    path += extension;
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace

// "Inbox#2" and "Inbox#12345" both give "Inbox"; "#2", "Inbox#" and "Inbox#a" come back unchanged.
// Without this, sorting a leftover temporary again would pile up names such as "Inbox#2#2".
std::u16string TemporaryMailboxBase(std::u16string_view name) {
  const size_t hash = name.find(u'#');
  if (hash == std::u16string_view::npos || hash == 0) return std::u16string(name);
  const std::u16string_view digits = name.substr(hash + 1, 4);
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char16_t c) {
    return c >= u'0' && c <= u'9';
  });
  return allDigits ? std::u16string(name.substr(0, hash)) : std::u16string(name);
}

double ReSortSpaceNeeded(uint32_t roomId) {
  double needed = 0;
  for (const std::filesystem::path& path : RoomFilePaths(roomId)) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // A file whose size can't be read, such as a missing one, adds nothing. A file of 1,000,000
    // bytes adds 1,265,536.
    if (!ec) needed += static_cast<double>(size) * 1.2 + 65536.0;
  }
  return needed;
}

double ReSortSpaceNeeded(const std::vector<uint32_t>& roomIds) {
  double most = 0;
  // The largest need, not the sum, as Run sorts one mailbox at a time: needs of 10 and 30 give 30.
  for (const uint32_t id : roomIds) most = std::max(most, ReSortSpaceNeeded(id));
  return most;
}

// The order matters: windows close first, as they may hold the store, then the store must be
// unused and saved, and only then do the files move. Until the rename nothing on disk has moved,
// so an early false leaves the mailbox in place.
bool MailReSort::RenameMailBox(std::u16string_view name, std::u16string& temporaryName,
                               std::vector<Failure>& failures) {
  CRoomInfo* room = m_rooms.FindByName(name, false);
  if (room == nullptr) {
    failures.push_back(Failure{{}, kRenameNoRoomMessage});
    return false;
  }
  // Later steps go by the id, because looking up a temporary name below can add a room to the
  // registry.
  const uint32_t roomId = room->id;
  m_services.CloseRoomWindows(room->GetIndexPath());
  // A store still open elsewhere would keep writing to the files moved away.
  if (IsObjectInUse(room->GetIndexPath())) {
    failures.push_back(Failure{{}, std::u16string(name) + u" は使用中のため振り分けできません。"});
    return false;
  }
  // A store kept after its last save failed holds changes the files lack:
  // they are saved before the files move, or the mailbox is not sorted.
  if (const Outcome saved = SaveUnheldObjects(room->GetIndexPath()); !saved) {
    std::u16string text = std::u16string(name) + u" は変更を保存できないため振り分けできません。";
    if (const std::u16string why = saved.Error().Message(); !why.empty()) text += u"\r\n" + why;
    failures.push_back(Failure{{}, text});
    return false;
  }
  const std::u16string base = TemporaryMailboxBase(name);
  // Takes the first free number from 2 to 99: with "Inbox#2" present, "Inbox" moves to "Inbox#3".
  // If all are taken, the loop ends in the failure at the bottom.
  for (int n = kFirstTemporaryNumber; n <= kLastTemporaryNumber; ++n) {
    const std::u16string candidate = base + u"#" + DecimalText(n);
    // A name in use is passed over, since that mailbox may hold mail from an earlier sort.
    if (m_rooms.FindByName(candidate, false) != nullptr) continue;
    CRoomInfo* temporary = m_rooms.FindByName(candidate, true);
    if (temporary == nullptr) break;
    const uint32_t temporaryId = temporary->id;
    if (!RenameFileSet(RoomFilePaths(roomId), RoomFilePaths(temporaryId))) {
      // The room just made stays registered, empty, like any mailbox.
      m_services.KeepTemporaryMailbox(temporaryId);
      NoteRoomsChanged();
      failures.push_back(Failure{{}, kCannotRenameMessage});
      failures.push_back(Failure{{}, kNoTemporaryMailboxMessage});
      return false;
    }
    // The chosen mailbox stays registered but its files are gone, so its counts start again at
    // zero.
    if (CRoomInfo* emptied = m_rooms.GetRoom(roomId, false); emptied != nullptr) emptied->counts.fill(0);
    m_services.ForgetRoomHistory(roomId);
    // Reported but not fatal: the files have already moved, so the sort must still go ahead with
    // the temporary.
    if (!m_services.SaveAll()) failures.push_back(Failure{{}, u"設定ファイルを保存できません。"});
    NoteRoomsChanged();
    temporaryName = candidate;
    return true;
  }
  failures.push_back(Failure{{}, kNoTemporaryMailboxMessage});
  return false;
}

bool MailReSort::RemoveTemporaryMailbox(std::u16string_view name, std::vector<Failure>& failures) {
  CRoomInfo* room = m_rooms.FindByName(name, true);
  if (room == nullptr) return false;
  const uint32_t id = room->id;
  size_t left = 0;
  {
    // The inner block ends the use of the store before its files are deleted below.
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    // A store that can't be opened or loaded counts as holding one article, so unreadable mail is
    // never deleted as if the mailbox were empty.
    left = store == nullptr || store->LoadFailed() ? 1 : store->GetRecordCount();
    if (handle) (void)handle->Release();
  }
  // Only an empty temporary mailbox may go: anything left in it is mail
  // that no other mailbox took.
  if (left != 0) {
    failures.push_back(Failure{{}, std::u16string(name) + u" にはメールが残っているため、削除しません。"});
    return false;
  }
  if (!DeleteRoomLogFiles(id)) {
    failures.push_back(Failure{{}, std::u16string(name) + u" のファイルを削除できません。"});
    return false;
  }
  // The room leaves the registry only after its files are gone; a failed deletion keeps it listed.
  m_rooms.RemoveRoom(id);
  NoteRoomsChanged();
  return true;
}

void MailReSort::KeepTemporaryMailbox(std::u16string_view name) {
  if (const CRoomInfo* room = m_rooms.FindByName(name, false)) m_services.KeepTemporaryMailbox(room->id);
}

bool MailReSort::Run(const std::vector<std::u16string>& chosen, CMailSorter& sorter,
                     std::vector<Failure>& failures) {
  // Each pair is the temporary name, then the chosen name.
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (const std::u16string& name : chosen) {
    std::u16string temporary;
    if (!RenameMailBox(name, temporary, failures)) {
      // The mailboxes moved so far wait, unsorted, in their temporaries.
      for (const auto& moved : pairs) KeepTemporaryMailbox(moved.first);
      return false;
    }
    pairs.emplace_back(temporary, name);
  }
  bool all = true;
  for (const auto& [temporary, name] : pairs) {
    if (!sorter.ReSortByName(temporary, false, name, failures)) {
      failures.push_back(Failure{{}, kReSortFailedMessage});
      KeepTemporaryMailbox(temporary);
      all = false;
      // One failed sort doesn't stop the others, whose mail also waits in temporaries; it only
      // makes the final result false.
      continue;
    }
    if (!RemoveTemporaryMailbox(temporary, failures)) {
      KeepTemporaryMailbox(temporary);
      all = false;
    }
  }
  // Saves the registry changes of the whole second pass at once. A failure is added to the list
  // but doesn't change the result.
  if (!m_services.SaveAll()) failures.push_back(Failure{{}, u"設定ファイルを保存できません。"});
  return all;
}

}  // namespace taruvo
