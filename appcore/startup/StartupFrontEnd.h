// What start-up needs of the windows: the main frame and the start-up
// dialogs. The application supplies the Qt forms; tests answer each dialog
// with a script. Questions with Yes and No go through the current prompt.
#pragma once

#include <optional>
#include <string>

#include "foundation/settings/CFontSpecifier.h"

namespace taruvo {

class StartupFrontEnd {
 public:
  virtual ~StartupFrontEnd() = default;
  // Right after the settings are read: the font (face and size) that the
  // send dialog counts columns in for the rest of the run.
  virtual void UseMeasuringFont(const CFontSpecifier& /*font*/) {}
  // Creates the main frame and shows it at its saved placement, before any
  // later question of start-up; false ends start-up quietly.
  [[nodiscard]] virtual bool CreateMainFrame() = 0;
  // Destroys it again, for a start-up that the user ended.
  virtual void DestroyMainFrame() = 0;
  // First run: the clock check; true only when confirmed with OK.
  [[nodiscard]] virtual bool ConfirmClock() = 0;
  // The start-up password prompt, always with an empty field; none when the
  // user cancelled.
  virtual std::optional<std::u16string> AskStartPassword() = 0;
  // "パスワードが違います。" with Retry and Cancel; true for Retry.
  [[nodiscard]] virtual bool RetryWrongPassword() = 0;
  // First run: the colour check and the account dialog, whose answers do
  // not matter (their subsystem is not built yet; the default shows nothing).
  virtual void FirstRunSetupDialogs() {}
  // The default-mailer offer, once the data is loaded and saved and before
  // the control-center bar and the last run's windows.
  virtual void OfferDefaultMailer() {}
  // On while the last run's windows reopen and left-open drafts are taken
  // up: a window restored minimised then stays so, without activation.
  virtual void SetStartingUp(bool /*on*/) {}
};

}  // namespace taruvo
