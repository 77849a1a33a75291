// What one-key codes do in a mail window: its commands, the main window's,
// the text pane's, and the moves, marks and panes of the window itself.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/onekey/OneKeyProcessor.h"

namespace taruvo {

class CTBrowserFrame;

class MailWindowOneKeyActions final : public OneKeyActions {
 public:
  explicit MailWindowOneKeyActions(CTBrowserFrame& frame) : m_frame(frame) {}

  // How main-window commands run (the program's command router: false
  // when nobody has the command or it is disabled); unset, they do nothing.
  using MainCommands = std::function<bool(uint32_t)>;
  static void InstallMainCommands(MainCommands run);
  // The program's StopAtPage and SkipTO, which those commands switch.
  using ModeQuery = std::function<bool()>;
  static void InstallModeQueries(ModeQuery stopAtPage, ModeQuery skipTitleOnly);

  void FrameCommand(uint32_t id) override;
  void MainCommand(uint32_t id) override;
  void TextCommand(uint32_t id) override;
  void PageTitle(bool down) override;
  bool MoveText(TextMove move) override;
  void MarkedArticle(bool first) override;
  void EndRow(bool first) override;
  void ThreadRoot(bool next) override;
  bool HistoryStep(bool forward) override;
  void ShowCursorArticle() override;
  void SetPaneFocus(int request) override;
  void Zoom(int which) override;
  void ChangeMarks(uint32_t flags, int operation) override;
  bool StopAtPage() override;
  bool SkipTitleOnly() override;
  void SelectSubtree() override;
  void ThreadView(int operation) override;
  void DownloadMark(int mode) override;

 private:
  CTBrowserFrame& m_frame;
};

}  // namespace taruvo
