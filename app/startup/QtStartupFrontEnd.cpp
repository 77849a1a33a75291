// The start-up dialogs shown modally over no window (the main frame is not
// shown until start-up succeeded).
#include "app/startup/QtStartupFrontEnd.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "app/startup/CIsTimeOKDialog.h"
#include "app/startup/CPasswordInputDialog.h"
#include "appcore/startup/CTaruvoApp.h"
#include "foundation/ProgramVersion.h"
#include "foundation/ui/FontFaces.h"
#include "foundation/ui/QtText.h"
#include "platform/services/TextMeasurer.h"
#include "ui/hypertext/FontAdvanceCache.h"

namespace taruvo {

void QtStartupFrontEnd::UseMeasuringFont(const CFontSpecifier& font) {
  // The cache lives for the run, so the installed measurer never dangles.
  (void)SetSendColumnsMeasurer(&FontAdvanceCache::For(ToQFont(font)));
}

bool QtStartupFrontEnd::CreateMainFrame() {
  m_frame = std::make_unique<CMainFrame>(m_dataFolder, m_session);
  if (m_frameCreated) m_frameCreated();
  return true;
}

bool QtStartupFrontEnd::ConfirmClock() {
  CIsTimeOKDialog dialog;
  return dialog.exec() == QDialog::Accepted;
}

std::optional<std::u16string> QtStartupFrontEnd::AskStartPassword() {
  CPasswordInputDialog dialog;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Password();
}

bool QtStartupFrontEnd::RetryWrongPassword() {
  QMessageBox box(QMessageBox::Warning, ToQString(kProgramTitle), ToQString(kWrongPasswordMessage),
                  QMessageBox::Retry | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Retry);
  return box.exec() == QMessageBox::Retry;
}

}  // namespace taruvo
