// The log readers' questions shown as dialogs.
#include "migrate/ui/QtOldLogQuestions.h"

#include "migrate/ui/CIndexConversionError2Dialog.h"
#include "migrate/ui/CUnknownMailIDDialog.h"

namespace taruvo {

// Puts the log readers' questions to the user in modal dialogs, looking up the parent window for
// each one. Cancelling the member id question gives nullopt, so callers can tell it from an
// answer.
std::optional<std::u16string> QtOldLogQuestions::AskMemberId(std::u16string_view mailboxName,
                                                             std::span<const std::u16string> candidates) {
  CUnknownMailIDDialog dialog(mailboxName, candidates, Parent());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Answer();
}

void QtOldLogQuestions::TextFileUnusable(TextFileProblem problem, const IndexConversionPaths& paths) {
  // Every problem other than CannotOpen gets the second dialog.
  if (problem == TextFileProblem::CannotOpen) {
    CIndexConversionErrorDialog(paths, Parent()).exec();
  } else {
    CIndexConversionError2Dialog(paths, Parent()).exec();
  }
}

}  // namespace taruvo
