// What the commands on the selected articles ask of the program around the
// mail window: whether an access runs, holding the timer access back, the
// free space of the data folder's volume, and the small dialogs. The mail
// window's frame answers with the real dialogs; tests answer from a script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/import/DuplicateProgress.h"

namespace taruvo {

// The choices of the select-marked dialog: which mark (0 unread, 1 new,
// 2 search hit, 3 check, 4 spade, 5 heart, 6 club, 7 diamond, 8 save
// planned, 9 has text), the condition (0 from all articles, 1 OR: add to
// the selection, 2 AND: narrow the selection) and whether the articles
// without the mark are chosen.
struct SelectMarkedChoice {
  int mark = 0;
  int condition = 0;
  bool notMarked = false;
};

// The duplicate detection's window: the store's search reports its phases
// and progress to it (and hears of a cancel), then it shows the result and
// takes the user's choice.
class DuplicateDialog : public DuplicateProgress {
 public:
  // The search ended with count duplicates (0: none); only then may the
  // user ask for their deletion.
  virtual void ShowResult(size_t count) = 0;
  // Waits for the user (or the end of the program): true when the
  // duplicates are to be deleted.
  [[nodiscard]] virtual bool WaitForChoice() = 0;
};

class ArticleCommandHost {
 public:
  virtual ~ArticleCommandHost() = default;
  virtual bool AccessRunning() = 0;
  // Holds every access (by timer or by hand) back while the result lives.
  virtual std::shared_ptr<void> HoldTimerAccess() = 0;
  // Bytes the user may still write on the volume of the folder; nothing
  // when it cannot be measured.
  virtual std::optional<uint64_t> FreeBytes(const std::filesystem::path& folder) = 0;
  // The move-target dialog over the mailbox names: the chosen index, or
  // nothing on cancel.
  virtual std::optional<size_t> ChooseMoveTarget(const std::vector<std::u16string>& names) = 0;
  enum class Answer { Yes, No, Cancel };
  // A question with Yes, No and Cancel.
  virtual Answer YesNoCancel(std::u16string_view text) = 0;
  // The select-marked dialog, started from choice; false on cancel.
  virtual bool ChooseMarked(SelectMarkedChoice& choice) = 0;
  // The duplicate detection's window for the room, shown (with the main
  // window kept from input) until it is destroyed.
  virtual std::unique_ptr<DuplicateDialog> ShowDuplicateDialog(const std::u16string& roomName) = 0;
};

}  // namespace taruvo
