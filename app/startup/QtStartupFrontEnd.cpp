// The start-up windows: the main frame, shown as soon as it exists so that
// every later question of start-up stands in front of it, and the dialogs.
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
  // At its saved placement; Linux gives a program no show command of its
  // own, so a window that was not maximised opens normal.
  m_frame->RestorePlacement(CMainFrame::kShowNormal);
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
