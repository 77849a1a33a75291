// Sorting chosen mailboxes again: each mailbox's files move to a new
// temporary mailbox "name#n", which is then sorted with the chosen mailbox
// as the default destination, so unclaimed mail returns where it was. The
// logic without windows; the rule list dialog runs it. Each move and each
// temporary mailbox removed is noted for the control center (the idle pass
// tells it). User-interface thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CMailSorter;
class CRoomInfoArray;

// What a re-sort needs of the windows and the application.
class ReSortServices {
 public:
  virtual ~ReSortServices() = default;
  // Every mail window showing the store of that index path closes.
  virtual void CloseRoomWindows(const std::filesystem::path& indexPath) = 0;
  // The browse history forgets the room's articles.
  virtual void ForgetRoomHistory(uint32_t roomId) = 0;
  // Saves every settings file; false when one could not be written.
  virtual bool SaveAll() = 0;
  // A temporary mailbox that stays (its sort failed, it was never sorted,
  // or its rename failed) gets its node in the mailbox tree, so the person
  // finds it like any other mailbox and can sort it again.
  virtual void KeepTemporaryMailbox(uint32_t roomId) = 0;
};

inline constexpr char16_t kReSortFailedMessage[] =
    u"メール振り分けに失敗しました。ウィルスチェック、Microsoft FindFast、その他、不特定のファイルをさわる常駐ソフト等が"
    u"起動していたら、終了してから、タルボを起動し直してください。コントロールセンターのメールボックス名で「#数字」が"
    u"ついたボックスができている場合は、そこに振り分け未完了のメールがたまっていますので、そのボックスについて振り分け"
    u"直しを行ってください。";
inline constexpr char16_t kCannotRenameMessage[] = u"ファイルをリネームできません。";
inline constexpr char16_t kNoTemporaryMailboxMessage[] = u"振り分けに使用する一時メールボックスを作れません";
inline constexpr char16_t kRenameNoRoomMessage[] =
    u"内部エラー: CMailSortListDialog::RenameMailBox() GetRoomInfoByName() retd NULL";

// The part of a mailbox name that its temporary names are made from: the
// text before the first "#" when that "#" is not the first character and
// the characters after it are decimal digits (the first four looked at).
std::u16string TemporaryMailboxBase(std::u16string_view name);

// The disk space one mailbox needs for a re-sort: each of its three files
// that exists counts its size times 1.2 plus 65,536 bytes.
double ReSortSpaceNeeded(uint32_t roomId);
// The largest need among the rooms (0 for none).
double ReSortSpaceNeeded(const std::vector<uint32_t>& roomIds);

class MailReSort {
 public:
  MailReSort(CRoomInfoArray& rooms, ReSortServices& services) : m_rooms(rooms), m_services(services) {}

  // Moves the mailbox's files to a new temporary mailbox and gives its name
  // in temporaryName. False with what to tell the user in failures; a
  // temporary mailbox made for a rename that failed is removed again.
  bool RenameMailBox(std::u16string_view name, std::u16string& temporaryName, std::vector<Failure>& failures);

  // Renames every chosen mailbox in order (stopping at the first that
  // cannot be renamed: then nothing is sorted), then sorts each temporary
  // mailbox into the rules' mailboxes with its chosen mailbox as the
  // default. A temporary mailbox goes only when its sort succeeded and it
  // holds no article; otherwise it stays, and the user is told. True when
  // every mailbox was sorted and every temporary mailbox removed.
  bool Run(const std::vector<std::u16string>& chosen, CMailSorter& sorter, std::vector<Failure>& failures);

 private:
  bool RemoveTemporaryMailbox(std::u16string_view name, std::vector<Failure>& failures);
  void KeepTemporaryMailbox(std::u16string_view name);

  CRoomInfoArray& m_rooms;
  ReSortServices& m_services;
};

}  // namespace taruvo
