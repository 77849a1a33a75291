// The order of a draft save.
#include "editor/DraftFiles.h"

#include "editor/CTediData.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

std::filesystem::path WithDraftExtension(const std::filesystem::path& draft, const char* extension) {
  std::filesystem::path path = draft;
  path.replace_extension(extension);
  return path;
}

}  // namespace

std::filesystem::path LineFlagPath(const std::filesystem::path& draft) { return WithDraftExtension(draft, ".ST$"); }

std::filesystem::path AutoBackupPath(const std::filesystem::path& draft) { return WithDraftExtension(draft, ".CC$"); }

Outcome SaveDraft(CTediData& data, const std::filesystem::path& draft, UserPrompt& prompt) {
  if (data.IsTruncated() && std::filesystem::exists(draft) && !prompt.YesNo(kSaveTruncatedQuestion, false)) {
    return Failure{};
  }
  // The flags are written whatever became of the text; only the text's
  // save decides whether the draft counts as saved.
  Outcome text = data.SaveTextFile(draft);
  (void)data.SaveLineFlags(LineFlagPath(draft));
  return text;
}

}  // namespace taruvo
