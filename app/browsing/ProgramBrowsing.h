// Moving between articles across mailboxes in the program: the browse
// history that every shown article enters, back and forward over it, and
// the next and previous article of the browse mode across the mailboxes of
// the tree, over the main frame's mail windows and the control center.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "appcore/browse/CTAHistory.h"
#include "appcore/browse/CrossMailboxMoves.h"

namespace taruvo {

class AppContext;
class CMainFrame;
class CTBrowserFrame;
class CTaruvoApp;
class CommandTable;
class MailWindows;

class ProgramBrowsing final : public BrowseHistoryWindows, public CrossMailboxWindows {
 public:
  // Records every article the mail windows show from here on, and moves
  // the mail windows' next and previous commands across mailboxes.
  ProgramBrowsing(CTaruvoApp& app, AppContext& context, CMainFrame& frame, MailWindows& windows);
  ~ProgramBrowsing() override;
  ProgramBrowsing(const ProgramBrowsing&) = delete;
  ProgramBrowsing& operator=(const ProgramBrowsing&) = delete;

  // Back (32941), forward (32940) and the article moves (32849, 32889,
  // 32851) for when no mail window answers them.
  void AddCommands(CommandTable& commands);
  void GoToNextArticle(bool express, bool fromStart);
  void GoToPreviousArticle();

  // BrowseHistoryWindows.
  bool IsShowing(uint32_t roomId, uint32_t articleId) override;
  bool Show(uint32_t roomId, uint32_t articleId) override;
  void ShowNoMoreArticle(bool next) override;

  // CrossMailboxWindows.
  std::optional<uint32_t> ActiveRoom() override;
  bool SelectInActive(bool next, bool express) override;
  bool OpenAndSelect(uint32_t roomId, bool next, bool express) override;
  uint32_t MarkCount(uint32_t roomId, int browseMode) override;
  uint32_t UnreadCount(uint32_t roomId) override;
  bool HasControlCenter() override;
  void AnnounceRoom(uint32_t roomId) override;

 private:
  // One move with the settings in force: the browse mode, AutoProceed and
  // the restart flag, which the move may clear.
  void Move(const std::function<void(CrossMailboxMoves&)>& move);
  CTBrowserFrame* ActiveMailWindow() const;
  // The mailboxes in tree order, as the control center's marks page keeps
  // them for these moves (none without the control center).
  std::vector<uint32_t> MarkRoomList() const;
  // Opens the room's window when the room still exists.
  CTBrowserFrame* OpenExisting(uint32_t roomId);

  CTaruvoApp& m_app;
  AppContext& m_context;
  CMainFrame& m_frame;
  MailWindows& m_windows;
  CrossMailboxSettings m_settings;
};

}  // namespace taruvo
