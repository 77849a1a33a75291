// Where a mail window records the articles it shows for the browse history;
// the application installs the recorder, and without one nothing is kept.
#pragma once

#include <cstdint>
#include <functional>

namespace taruvo {

using BrowseHistoryRecorder = std::function<void(uint32_t roomId, uint32_t articleId)>;

// Installs the recorder (empty: none); returns the previous one.
BrowseHistoryRecorder SetBrowseHistoryRecorder(BrowseHistoryRecorder recorder);
// Records a shown article through the installed recorder.
void RecordShownArticle(uint32_t roomId, uint32_t articleId);

}  // namespace taruvo
