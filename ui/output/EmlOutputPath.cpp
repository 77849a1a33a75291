// Splitting a browsed EML path and checking the output folder and prefix.
#include "ui/output/EmlOutputPath.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Turns a browsed path into folder and prefix, and checks such a pair before an output. The split
// undoes the naming of earlier outputs, so picking one of their files gives its prefix again. The
// check goes from folder to prefix to numbers and ends by really creating a file.
bool EmlPathEndsWithEml(std::u16string_view name) {
  if (name.size() < 4) return false;
  std::u16string tail(name.substr(name.size() - 4));
  for (char16_t& c : tail) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return tail == u".eml";
}

}  // namespace

std::pair<std::filesystem::path, std::u16string> SplitEmlBrowsePath(const std::filesystem::path& chosen) {
  std::u16string name = WideFromPath(chosen.filename());
  if (!EmlPathEndsWithEml(name)) name += u".eml";
  std::u16string base = name.substr(0, name.size() - 4);
  // At least one character must remain as prefix: "mail0000012" becomes "mail", but "0000012"
  // stays whole.
  if (base.size() >= 8) {
    const std::u16string_view tail = std::u16string_view(base).substr(base.size() - 7);
    bool digits = true;
    for (const char16_t c : tail) digits = digits && c >= u'0' && c <= u'9';
    if (digits) base.erase(base.size() - 7);
  }
  return {chosen.parent_path(), base};
}

std::optional<std::u16string> PrepareEmlOutputPath(EMLOUTPUTJOB& job, const std::filesystem::path& folder,
                                                   std::u16string_view prefix) {
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return std::u16string(kEmlFolderMissing);
  // A prefix that would leave the folder makes no file there.
  if (!IsUsableEmlPrefix(prefix)) return std::u16string(kEmlFileNotCreatable);
  const uint32_t first = FirstFreeEmlNumber(folder, prefix);
  // MakeEmlFilePath below reads these from the job, so they are set before the last checks and
  // stay set if one of those refuses.
  job.folder = folder;
  job.prefix = std::u16string(prefix);
  job.nextNumber = first;
  // Computed in 64 bits so that a large count cannot wrap round. First number 5 with 3 mails gives
  // 7 as the last.
  if (first == 0 || static_cast<uint64_t>(first) - 1 + job.mimeCount > kLastEmlNumber) {
    return std::u16string(kEmlNumbersOverflow);
  }
  const std::filesystem::path probe = MakeEmlFilePath(job, first);
  // O_EXCL makes the open fail on an existing name, so the unlink below removes only the file made
  // here.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::u16string(kEmlFileNotCreatable);
  ::close(fd);
  (void)::unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace taruvo
