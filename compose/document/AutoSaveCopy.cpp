// Autosave paths and periods.
#include "compose/document/AutoSaveCopy.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/text/AsciiCase.h"

namespace taruvo {
bool IsUploadDraftPath(const std::filesystem::path& draft, const std::filesystem::path& uploadFolder) {
  const std::string path = draft.string();
  // The size test comes first so that the subtraction cannot wrap around on a short path.
  if (path.size() < 4 || !EqualsAsciiNoCase(std::string_view(path).substr(path.size() - 4), ".stx")) return false;
  std::string folder = uploadFolder.string();
  if (folder.empty()) return false;
  // The closing slash keeps sibling folders out: with /d/UPLOAD, the path /d/UPLOADS/a.stx does
  // not match /d/UPLOAD/.
  if (folder.back() != '/') folder += '/';
  return path.size() > folder.size() && EqualsAsciiNoCase(std::string_view(path).substr(0, folder.size()), folder);
}

std::filesystem::path GetAutoSavePath(const std::filesystem::path& draft, const std::filesystem::path& uploadFolder) {
  if (!IsUploadDraftPath(draft, uploadFolder)) return {};
  const std::string path = draft.string();
  // Cuts the four characters IsUploadDraftPath has checked: a.STX becomes a.CC$.
  return std::filesystem::path(path.substr(0, path.size() - 4) + ".CC$");
}

DraftFileFacts ReadDraftFileFacts(const std::filesystem::path& path) {
  struct stat st {};
  // A failed stat, a folder or a device all give exists = false with zero time and size.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // Seconds are widened before the multiplication; 2 s and 5 ns give 2000000005.
  return {true, static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
          static_cast<int64_t>(st.st_size)};
}

int32_t ClampAutoSavePeriod(int32_t seconds) { return std::clamp(seconds, 5, 300); }

}  // namespace taruvo
