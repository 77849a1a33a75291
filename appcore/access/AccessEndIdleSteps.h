// The idle steps that follow the delivery of idle messages, in their order:
// close once an access started with the quit option has ended, recount the
// marks after the new marks were cleared, import what an access received and
// save everything, and close when the end of an access asked for it.
#pragma once

#include <functional>

#include "appcore/IdleFlags.h"

namespace taruvo {

class AccessEndIdleSteps {
 public:
  struct Hooks {
    std::function<bool()> accessRunning;
    // Closes the main frame later, through its normal closing (which may
    // still be refused by the user); never inside the idle pass.
    std::function<void()> postClose;
    // The store's own request to recount (set when the new marks were
    // cleared); the IdleFlags bit is the application's.
    std::function<bool()> takeRecountRequest;
    std::function<void()> recountMarks;
    // Imports NEW/ into its rooms and sorts it.
    std::function<void()> importWaitingMail;
    // SaveAll; false when something could not be written.
    std::function<bool()> saveAll;
    // Told when the save after an import failed.
    std::function<void()> saveFailed;
  };

  AccessEndIdleSteps(IdleFlags& flags, Hooks hooks) : m_flags(flags), m_hooks(std::move(hooks)) {}

  // The four steps one after the other.
  void RunAll();
  void QuitAfterAccess();
  void RecountMarks();
  void ImportPending();
  void CloseRequested();

 private:
  bool AccessRunning() const { return m_hooks.accessRunning && m_hooks.accessRunning(); }

  IdleFlags& m_flags;
  Hooks m_hooks;
};

}  // namespace taruvo
