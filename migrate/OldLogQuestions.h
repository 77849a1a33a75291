// What the readers of the predecessor's logs ask or tell the user in the
// middle of a conversion: the member id of a mailbox whose name does not
// give one, and a text log that an old index cannot be converted without.
// The windows install dialogs; tests script it; without one nothing is
// shown, the question is declined and the texts go to standard error.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace taruvo {

// The files of a mailbox whose old index could not be converted: the index,
// the folder that holds both files, and the text log.
struct IndexConversionPaths {
  std::u16string indexPath;
  std::u16string folder;
  std::u16string textPath;
};

class OldLogQuestions {
 public:
  enum class TextFileProblem { CannotOpen, Missing };

  virtual ~OldLogQuestions() = default;
  // The member id the mails of mailboxName were exchanged with, offering
  // candidates; the answer is three letters and five digits (either case,
  // full-width folded), or nullopt when the user declines.
  virtual std::optional<std::u16string> AskMemberId(std::u16string_view mailboxName,
                                                    std::span<const std::u16string> candidates) = 0;
  // Tells that the text log exists but cannot be opened, or is missing.
  virtual void TextFileUnusable(TextFileProblem problem, const IndexConversionPaths& paths) = 0;
};

// The questions the readers ask through by default.
OldLogQuestions& CurrentOldLogQuestions();
// Installs questions (null restores the silent ones) and returns the previous ones.
OldLogQuestions* SetCurrentOldLogQuestions(OldLogQuestions* questions);

}  // namespace taruvo
