/*
 * Asks the user through modal message boxes and turns the button pressed into a bool. Message,
 * YesNo and OkCancel consult CanShow first, as Qt allows widgets only on the application's thread,
 * and then share Ask, which blocks its caller in exec until the box closes.
 */
#include "foundation/ui/QtUserPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

#include "foundation/ProgramVersion.h"
#include "foundation/ui/CSharingViolationDialog.h"
#include "foundation/ui/QtText.h"
#include "platform/services/AccessThread.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

bool CanShow() {
  return !IsAutoPilotThread() && qApp != nullptr && QThread::currentThread() == qApp->thread();
}

QMessageBox::Icon IconFor(UserPrompt::Kind kind) {
  switch (kind) {
    case UserPrompt::Kind::Information:
      return QMessageBox::Information;
    case UserPrompt::Kind::Warning:
      return QMessageBox::Warning;
    case UserPrompt::Kind::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

int Ask(QMessageBox::Icon icon, std::u16string_view text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, ToQString(kProgramTitle), ToQString(text), buttons,
                  QApplication::activeWindow());
  // Messages can carry names from outside the program, and Qt's automatic format would render text
  // that looks like HTML as markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  return box.exec();
}

}  // namespace

void QtUserPrompt::Message(std::u16string_view text, Kind kind) {
  if (!CanShow()) {
    std::fprintf(stderr, "%s\n", Utf16ToUtf8(text).c_str());
    return;
  }
  Ask(IconFor(kind), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtUserPrompt::YesNo(std::u16string_view text, bool defaultYes) {
  if (!CanShow()) return false;
  // Escape or the close button counts as No, the button Qt picks for escape here, so defaultYes
  // decides only what Enter does.
  return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
             defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

bool QtUserPrompt::OkCancel(std::u16string_view text) {
  if (!CanShow()) return false;
  return Ask(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
         QMessageBox::Ok;
}

bool QtUserPrompt::SharingViolation(std::u16string_view first, std::u16string_view second) {
  return PromptSharingViolationDialog(first, second);
}

}  // namespace taruvo
