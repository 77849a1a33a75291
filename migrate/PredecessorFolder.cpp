// Case-insensitive lookup of the predecessor's files.
#include "migrate/PredecessorFolder.h"

#include <system_error>

#include "foundation/files/PathNoCase.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// The entry of folder named name in some spelling; the exact spelling wins.
std::filesystem::path EntryNoCase(const std::filesystem::path& folder, const std::filesystem::path& name) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(folder / name, ec))) return folder / name;
  const std::u16string wanted = WideFromPath(name);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path found = it->path().filename();
    if (PathEqualsNoCase(WideFromPath(found), wanted)) return folder / found;
  }
  return folder / name;
}

}  // namespace

std::filesystem::path FindPredecessorFile(const std::filesystem::path& folder, const std::filesystem::path& relative) {
  std::filesystem::path path = folder;
  for (const std::filesystem::path& part : relative) path = EntryNoCase(path, part);
  return path;
}

}  // namespace taruvo
