// The objects of one data folder's run that start-up needs: the settings and
// keyring (AppContext), the window session, the Qt front end of start-up,
// the import of NEW/ and the application (CTaruvoApp). They live until the
// program ends, after every window.
#pragma once

#include <filesystem>

#include "app/core/datafiles/ReceivedMailImport.h"
#include "app/core/startup/AppContext.h"
#include "app/core/startup/CTaruvoApp.h"
#include "app/core/workspace/WindowSession.h"
#include "app/startup/QtStartupFrontEnd.h"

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
