// The control center's to-do page in the program: its services over the
// loaded to-do and server-mail lists, the accounts, the settings, the
// access and the compose windows, installed while this object lives (and
// until Uninstall, before the lists are freed).
#pragma once

#include "compose/ui/ToDoPageServices.h"

namespace taruvo {

class AppContext;
class CTaruvoApp;
class ComposeWindows;
class ProgramAccess;

class ProgramToDoPage {
 public:
  // The lists must be loaded; the page rebuilds over them.
  ProgramToDoPage(AppContext& context, CTaruvoApp& app, ProgramAccess& access, ComposeWindows& compose);
  ~ProgramToDoPage();
  ProgramToDoPage(const ProgramToDoPage&) = delete;
  ProgramToDoPage& operator=(const ProgramToDoPage&) = delete;

  void Uninstall();

 private:
  ToDoPageServices m_services;
  ToDoPageServices* m_previous = nullptr;
  bool m_installed = false;
};

}  // namespace taruvo
