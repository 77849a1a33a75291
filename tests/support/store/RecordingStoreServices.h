// Doubles of what the store asks of the windows and the server-mail lists,
// for tests that read what the store told them: removals from the browse
// history, rows for the download dialog, mail sorted out of the receiving
// room, the notices to the windows, the mail windows asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/services/BrowseHistoryRemoval.h"
#include "store/services/MailDownloadDialog.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/RoomWindowOpener.h"
#include "store/services/SortedMailServerNotes.h"
#include "store/services/StoreNotices.h"

namespace taruvo::test {

class RecordingBrowseHistoryRemoval final : public BrowseHistoryRemoval {
 public:
  struct Request {
    uint32_t roomId = 0;
    std::vector<uint32_t> ids;
  };
  void RemoveArticles(uint32_t roomId, std::span<const uint32_t> ids) override {
    requests.push_back(Request{roomId, {ids.begin(), ids.end()}});
  }
  std::vector<Request> requests;
};

class RecordingMailDownloadDialog final : public MailDownloadDialog {
 public:
  void ShowItems(std::vector<MDDITEM> rows) override { shown.push_back(std::move(rows)); }
  std::vector<std::vector<MDDITEM>> shown;
};

class RecordingSortedMailServerNotes final : public SortedMailServerNotes {
 public:
  void MailSortedOut(const SortedMail& mail) override { notes.push_back(mail); }
  void Save() override { ++saves; }
  std::vector<SortedMail> notes;
  int saves = 0;
};

class RecordingStoreNotices final : public StoreNotices {
 public:
  void ToDoChanged() override { ++toDoChanged; }
  void ArticlesRemoving(uint32_t roomId) override { removing.push_back(roomId); }
  size_t toDoChanged = 0;
  std::vector<uint32_t> removing;
};

// Opens no window: keeps each request.
class RecordingRoomWindowOpener final : public RoomWindowOpener {
 public:
  struct Request {
    uint32_t roomId = 0;
    std::u16string title;
    std::filesystem::path indexPath;
    bool withSound = false;
  };
  bool OpenWindow(const CRoomInfo& room, const std::filesystem::path& indexPath, bool withSound) override {
    requests.push_back(Request{room.id, room.name, indexPath, withSound});
    return false;
  }
  std::vector<Request> requests;
};

}  // namespace taruvo::test
