// The objects of one data folder's run that start-up needs: the settings and
// keyring (AppContext), the window session, the Qt front end of start-up,
// the import of NEW/ and the application (CTaruvoApp). They live until the
// program ends, after every window.
#pragma once

#include <filesystem>

#include "app/startup/QtStartupFrontEnd.h"
#include "appcore/datafiles/ReceivedMailImport.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "appcore/workspace/WindowSession.h"

class QMdiArea;

namespace taruvo {

class CMainFrame;

class ProgramCore {
 public:
  explicit ProgramCore(std::filesystem::path dataFolder);
  ProgramCore(const ProgramCore&) = delete;
  ProgramCore& operator=(const ProgramCore&) = delete;

  // The main frame's MDI area once the frame exists, else null.
  QMdiArea* MdiArea() const;
  // Only after a successful start.
  CMainFrame& Frame() const;

  const std::filesystem::path dataFolder;
  AppContext context;
  WindowSession session;
  QtStartupFrontEnd frontEnd;
  StoreReceivedMailImport import;
  CTaruvoApp app;
};

}  // namespace taruvo
