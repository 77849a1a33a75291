// Start-up's look at drafts an earlier run left open in the built-in editor:
// an autosave copy older than its saved draft goes; the others are the
// drafts to offer for resuming.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace taruvo {

class CSendMailToDoItem;
class CToDoListContainer;

inline constexpr std::u16string_view kResumeDraftsQuestion =
    u"前回、内蔵エディタで編集の途中だったテキストがあります。このテキストを使って編集を続けますか？";

// The unsent reservations whose draft has a non-empty autosave copy that is
// not older than a non-empty draft; copies older than their draft are
// deleted. The comparison uses nanoseconds, so a copy written in the same
// second as the draft is kept.
std::vector<CSendMailToDoItem*> FindDraftsLeftOpen(CToDoListContainer& container,
                                                   const std::filesystem::path& uploadFolder);

}  // namespace taruvo
