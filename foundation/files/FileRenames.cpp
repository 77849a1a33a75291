#include "foundation/files/FileRenames.h"

#include <sys/stat.h>

#include <cassert>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "foundation/files/PathNames.h"
#include "foundation/files/PathNoCase.h"
#include "foundation/files/SharedFileAccess.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Undoing a rename is worth several tries (a virus checker may hold the file
// for a moment), but never an endless loop: on an access thread nobody can
// answer the prompt.
constexpr int kUndoTries = 5;
constexpr std::chrono::milliseconds kFirstPause{20};

bool Exists(const std::filesystem::path& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

template <typename Attempt>
bool TryWithPauses(Attempt attempt) {
  std::chrono::milliseconds pause = kFirstPause;
  for (int tryNumber = 1;; ++tryNumber) {
    if (attempt()) return true;
    if (tryNumber == kUndoTries) return false;
    std::this_thread::sleep_for(pause);
    pause *= 2;
  }
}

// The name in the source's folder that the two-step rename passes through.
std::filesystem::path TemporaryName(const PathParts& source) {
  std::u16string candidate;
  for (int n = 1; n <= 999; ++n) {
    candidate = source.folder + Utf8ToUtf16(std::to_string(n)) + u"#" + source.name + source.extension;
    if (!Exists(PathFromWide(candidate))) break;
  }
  return PathFromWide(candidate);
}

// Whether a direct rename could meet the target's short name: same folder
// and extension, and the target's name starts with the source's 8 characters.
bool NeedsTwoSteps(const PathParts& source, const PathParts& target) {
  if (source.name.size() != 8) return false;
  return PathEqualsNoCase(source.folder, target.folder) &&
         PathEqualsNoCase(std::u16string_view(target.name).substr(0, 8), source.name) &&
         PathEqualsNoCase(source.extension, target.extension);
}

}  // namespace

bool RenameFileWithPrompt(const std::filesystem::path& source, const std::filesystem::path& target) {
  for (;;) {
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    // A rename that says it worked counts only when the target is there.
    if (!ec && Exists(target)) return true;
    if (!Exists(source)) return Exists(target);
    if (!PromptSharingViolation(source, target)) return false;
  }
}

bool ReplaceFileByRename(const std::filesystem::path& source, const std::filesystem::path& target) {
  const PathParts sourceParts = SplitPath(WideFromPath(source));
  const PathParts targetParts = SplitPath(WideFromPath(target));
  if (!NeedsTwoSteps(sourceParts, targetParts)) return RenameFileWithPrompt(source, target);
  const std::filesystem::path temporary = TemporaryName(sourceParts);
  if (!RenameFileWithPrompt(source, temporary)) return false;
  if (RenameFileWithPrompt(temporary, target)) return true;
  // Unlike the undo of a set, this one asks again after a give-up: the file
  // would otherwise stay under the temporary name, where nothing finds it.
  if (!TryWithPauses([&] { return RenameFileWithPrompt(temporary, source); })) {
    std::fprintf(stderr, "taruvo: %s could not be renamed back to %s\n", temporary.c_str(), source.c_str());
  }
  return false;
}

RenameSetResult RenameFileSet(const std::vector<std::filesystem::path>& sources,
                              const std::vector<std::filesystem::path>& targets) {
  assert(sources.size() == targets.size());
  std::vector<RenamePair> done;
  RenameSetResult result;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (!Exists(sources[i])) continue;
    if (ReplaceFileByRename(sources[i], targets[i])) {
      done.push_back({sources[i], targets[i]});
      continue;
    }
    // Each pair goes back once: its rename asks as often as the person
    // chooses to retry, and a give-up (強行) is final.
    for (const RenamePair& pair : done) {
      if (ReplaceFileByRename(pair.target, pair.source)) continue;
      std::fprintf(stderr, "taruvo: %s could not be renamed back to %s\n", pair.target.c_str(), pair.source.c_str());
      result.notRestored.push_back(pair);
    }
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace taruvo
