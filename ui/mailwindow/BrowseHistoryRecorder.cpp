// The slot of the browse history's recorder.
#include "ui/mailwindow/BrowseHistoryRecorder.h"

#include <utility>

namespace taruvo {
namespace {

// Built on first use, so a recorder can be installed even during static initialisation elsewhere.
BrowseHistoryRecorder& InstalledRecorder() {
  static BrowseHistoryRecorder recorder;
  return recorder;
}

}  // namespace

BrowseHistoryRecorder SetBrowseHistoryRecorder(BrowseHistoryRecorder recorder) {
  return std::exchange(InstalledRecorder(), std::move(recorder));
}

void RecordShownArticle(uint32_t roomId, uint32_t articleId) {
  // Calling an empty std::function throws, so an uninstalled recorder is tested for first.
  if (const BrowseHistoryRecorder& recorder = InstalledRecorder()) recorder(roomId, articleId);
}

}  // namespace taruvo
