// The silent questions and the slot they are the default of.
#include "migrate/OldLogQuestions.h"

#include <cstdio>

#include "platform/services/ProcessService.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Keeps the question handler that log readers use, with a default that needs no user: it declines
// to name a member id and reports an unusable text log on standard error. CurrentOldLogQuestions
// fetches the handler in force, and SetCurrentOldLogQuestions replaces it.
class SilentOldLogQuestions final : public OldLogQuestions {
 public:
  std::optional<std::u16string> AskMemberId(std::u16string_view, std::span<const std::u16string>) override {
    return std::nullopt;
  }
  void TextFileUnusable(TextFileProblem problem, const IndexConversionPaths& paths) override {
    std::fprintf(stderr, "taruvo: the text log %s %s; the old index %s was not converted\n",
                 Utf16ToUtf8(paths.textPath).c_str(),
                 problem == TextFileProblem::Missing ? "is missing" : "cannot be opened",
                 Utf16ToUtf8(paths.indexPath).c_str());
  }
};

SilentOldLogQuestions g_silentOldLogQuestions;
// Defined after the silent questions, because objects in one source file are initialised in order
// and this one refers to them.
ProcessService<OldLogQuestions> g_oldLogQuestions{g_silentOldLogQuestions};

}  // namespace

OldLogQuestions& CurrentOldLogQuestions() { return g_oldLogQuestions.Current(); }

OldLogQuestions* SetCurrentOldLogQuestions(OldLogQuestions* questions) {
  // A caller replacing the handler for a while keeps the returned pointer to install it again.
  return g_oldLogQuestions.Install(questions);
}

}  // namespace taruvo
