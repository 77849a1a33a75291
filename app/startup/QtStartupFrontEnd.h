// The windows of start-up in Qt: the main frame (shown as it is created),
// the clock check and the password prompt.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "app/frames/CMainFrame.h"
#include "appcore/startup/StartupFrontEnd.h"
#include "appcore/workspace/WindowSession.h"

namespace taruvo {

class QtStartupFrontEnd final : public StartupFrontEnd {
 public:
  QtStartupFrontEnd(std::filesystem::path dataFolder, WindowSession& session)
      : m_dataFolder(std::move(dataFolder)), m_session(session) {}

  // Installs a measurer of that font as SendColumnsMeasurer.
  void UseMeasuringFont(const CFontSpecifier& font) override;
  bool CreateMainFrame() override;
  void DestroyMainFrame() override { m_frame.reset(); }
  bool ConfirmClock() override;
  std::optional<std::u16string> AskStartPassword() override;
  bool RetryWrongPassword() override;
  void SetStartingUp(bool on) override { m_session.restoring = on; }
  void FirstRunSetupDialogs() override {
    if (m_firstRunDialogs) m_firstRunDialogs();
  }
  // What the first run shows once the data is loaded (the account list).
  void SetFirstRunDialogs(std::function<void()> dialogs) { m_firstRunDialogs = std::move(dialogs); }
  void OfferDefaultMailer() override {
    if (m_defaultMailerOffer) m_defaultMailerOffer();
  }
  void SetDefaultMailerOffer(std::function<void()> offer) { m_defaultMailerOffer = std::move(offer); }
  // Told once the main frame exists (the settings are loaded by then).
  void SetFrameCreated(std::function<void()> created) { m_frameCreated = std::move(created); }

  // The main frame; null before CreateMainFrame and after DestroyMainFrame.
  CMainFrame* Frame() const { return m_frame.get(); }

 private:
  std::filesystem::path m_dataFolder;
  WindowSession& m_session;
  std::unique_ptr<CMainFrame> m_frame;
  std::function<void()> m_firstRunDialogs;
  std::function<void()> m_frameCreated;
  std::function<void()> m_defaultMailerOffer;
};

}  // namespace taruvo
