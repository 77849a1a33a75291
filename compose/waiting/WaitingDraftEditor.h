// Stands in for the compose window and the external editor that a new
// draft opens in: keeps the draft paths it was handed (the draft is
// already written and listed), edits nothing.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "compose/draft/DraftEditor.h"

namespace taruvo {

class WaitingDraftEditor final : public DraftEditor {
 public:
  void EditDraft(std::u16string_view text, CSendMailToDoItem& item, bool isNew) override;
  std::vector<std::filesystem::path> Drafts() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::filesystem::path> m_drafts;
};

}  // namespace taruvo
