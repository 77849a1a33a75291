// Answering a file dialog in Qt tests as a user would: go to a folder, type
// a name, press the accept button.
#pragma once

#include <filesystem>

class QString;
class QWidget;

namespace taruvo::test {

// Answers the modal widget (from WhenModalAppears) when it is a file dialog
// titled `title`: goes to `folder`, types `name` and accepts. A message box
// the dialog shows over itself (a name it does not find) is closed and the
// dialog given up, so that the test goes on either way. A modal that is no
// file dialog, or has another title, fails the test and is closed.
void AnswerFileDialog(QWidget* modal, const QString& title, const std::filesystem::path& folder,
                      const QString& name);

}  // namespace taruvo::test
