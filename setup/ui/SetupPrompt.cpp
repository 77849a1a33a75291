/*
 * Shows the installer's notices and questions as modal Qt message boxes and turns the pressed
 * button into the caller's answer. Message, YesNo and OkCancel differ in icon, buttons and
 * default, and share AskInBox, which builds one box, runs it until it closes and returns the
 * button.
 */
#include "setup/ui/SetupPrompt.h"

#include <QApplication>
#include <QMessageBox>

#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

QMessageBox::Icon IconOf(UserPrompt::Kind kind) {
  switch (kind) {
    case UserPrompt::Kind::Information: return QMessageBox::Information;
    case UserPrompt::Kind::Warning: return QMessageBox::Warning;
    case UserPrompt::Kind::Error: return QMessageBox::Critical;
  }
  // Reached only by a value outside the three kinds; the box then has no icon.
  return QMessageBox::NoIcon;
}

int AskInBox(std::u16string_view title, QMessageBox::Icon icon, std::u16string_view text,
             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, ToQString(title), ToQString(text), buttons, QApplication::activeWindow());
  // Without this Qt guesses the format, and a text that looks like markup would be rendered
  // instead of shown literally.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  return box.exec();
}

}  // namespace

void SetupPrompt::Message(std::u16string_view text, Kind kind) {
  (void)AskInBox(m_title, IconOf(kind), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool SetupPrompt::YesNo(std::u16string_view text, bool defaultYes) {
  return AskInBox(m_title, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                  defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

// Closing the box with Esc counts as Cancel, so it gives false.
bool SetupPrompt::OkCancel(std::u16string_view text) {
  return AskInBox(m_title, QMessageBox::Information, text, QMessageBox::Ok | QMessageBox::Cancel,
                  QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace taruvo
