// Doubles of what the store asks of the windows and the server-mail lists,
// for tests that read what the store told them: removals from the browse
// history, rows for the download dialog, mail sorted out of the receiving
// room.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "store/services/BrowseHistoryRemoval.h"
#include "store/services/MailDownloadDialog.h"
#include "store/services/SortedMailServerNotes.h"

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

}  // namespace taruvo::test
