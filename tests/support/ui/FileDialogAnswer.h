// Answering a file dialog in Qt tests as a user would: go to a folder, type
// a name, press the accept button; and reading what its list shows.
#pragma once

#include <QStringList>
#include <filesystem>

class QFileDialog;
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

// Waits until the dialog's file list shows exactly `names` (in any order) in
// the folder it is in; returns whether it came to that. The list fills from a
// thread of Qt's, so a test waits for it rather than reading it at once.
bool WaitUntilListed(QFileDialog* dialog, const QStringList& names);

}  // namespace taruvo::test
