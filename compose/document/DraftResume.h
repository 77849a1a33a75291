// Start-up's look at drafts an earlier run left open in the built-in editor:
// an autosave copy older than its saved draft goes; the others are the
// drafts to offer for resuming.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CSendMailToDoItem;
class CToDoListContainer;
class ToDoListSaves;

inline constexpr std::u16string_view kResumeDraftsQuestion =
    u"前回、内蔵エディタで編集の途中だったテキストがあります。このテキストを使って編集を続けますか？";
inline constexpr std::u16string_view kDraftsHeldMessage =
    u"とりあえず予約は保留にしますので、内容を確認の上、保留を解除してください。";

// The unsent reservations whose draft has a non-empty autosave copy that is
// not older than a non-empty draft, and those that were being edited when
// the program ended (the editor may have been killed before its first
// autosave, with only the send dialog's text in the draft); copies older
// than their draft are deleted. The comparison uses nanoseconds, so a copy
// written in the same second as the draft is kept.
std::vector<CSendMailToDoItem*> FindDraftsLeftOpen(CToDoListContainer& container,
                                                   const std::filesystem::path& uploadFolder);
// What the start offers to resume: the drafts left open, none with an
// external editor (its copies wait for a run with the built-in editor).
// Stale copies are deleted whichever editor is chosen.
std::vector<CSendMailToDoItem*> DraftsToResume(CToDoListContainer& container, const std::filesystem::path& uploadFolder,
                                               bool useExternalEditor);

// The unsent reservations that were being edited when the program ended.
// With an external editor nothing is offered for resuming, so the start
// holds these instead of letting an access send them unasked.
std::vector<CSendMailToDoItem*> DraftsLeftInEditor(CToDoListContainer& container);

// The drafts the user chose not to resume: each reservation is held until
// released, so that none goes out with its older saved text while its
// newer text waits in the autosave copy, and TODOLIST.DAT is saved. The
// save's failure.
[[nodiscard]] Outcome HoldDraftsLeftOpen(std::span<CSendMailToDoItem* const> drafts, CToDoListContainer& container,
                                         ToDoListSaves& saves);

}  // namespace taruvo
