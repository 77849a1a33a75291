// Running a one-key binding: its codes go one by one, each as a step record,
// to the mail window that is active at that moment, and each is carried out
// there (ExecuteOneKeyCode) on what the window offers (OneKeyActions). A
// code that did its work may end the sequence; so do a window that answers
// 0, and no active window at all (a code closed the last one). While the sequence runs, StopAtPage is off when
// DisableStopPage asks for it, and comes back afterwards.
#pragma once

#include <cstdint>
#include <vector>

namespace taruvo {

// The step record handed to the mail window for each code.
struct ONEKEYSTEP {
  const std::vector<uint32_t>* codes = nullptr;
  uint32_t index = 0;
  uint32_t code = 0;
  uint32_t continueFlag = 1;     // the receiver clears it to end the sequence
  uint32_t savedStopAtPage = 0;  // StopAtPage to restore; a code may replace it
};

// Where a sequence runs.
class OneKeyHost {
 public:
  virtual ~OneKeyHost() = default;
  virtual bool StopAtPage() = 0;
  virtual void SetStopAtPage(bool on) = 0;
  virtual bool DisableStopPage() = 0;
  // The active child window (its identity; null when there is none or it is
  // closing).
  virtual const void* ActiveChild() = 0;
  // Hands the step to that child; its answer (0 ends the sequence).
  virtual int64_t SendStep(const void* child, ONEKEYSTEP& step) = 0;
  // The pane of the active child that has the focus (CTBKCustomizeData's
  // Pane: the title list, the text, the icon list); the text without one.
  virtual int ActivePane() = 0;
};

class COneKeyProcessor {
 public:
  explicit COneKeyProcessor(std::vector<uint32_t> codes) : m_codes(std::move(codes)) {}
  // Runs the codes; returns how many were sent.
  size_t Run(OneKeyHost& host);

 private:
  std::vector<uint32_t> m_codes;
};

// What a mail window offers the codes.
class OneKeyActions {
 public:
  virtual ~OneKeyActions() = default;
  enum class TextMove { lineDown, lineUp, pageDown, pageUp, start, end, nextHit, previousHit };

  // A command of the window, of the main window, of the text pane.
  virtual void FrameCommand(uint32_t id) = 0;
  virtual void MainCommand(uint32_t id) = 0;
  virtual void TextCommand(uint32_t id) = 0;
  virtual void PageTitle(bool down) = 0;
  // True when the text moved (a hit was found).
  virtual bool MoveText(TextMove move) = 0;
  // The first or last article of the browse mode; the first or last row.
  virtual void MarkedArticle(bool first) = 0;
  virtual void EndRow(bool first) = 0;
  virtual void ThreadRoot(bool next) = 0;
  // True when the browse history moved.
  virtual bool HistoryStep(bool forward) = 0;
  virtual void ShowCursorArticle() = 0;
  virtual void SetPaneFocus(int request) = 0;
  // 0 the initial zoom, 1 the title's, 2 the text's.
  virtual void Zoom(int which) = 0;
  // The marks (index flags) of the selected articles: 0 set, 1 clear, 2 toggle.
  virtual void ChangeMarks(uint32_t flags, int operation) = 0;
  virtual bool StopAtPage() = 0;
  virtual bool SkipTitleOnly() = 0;
  virtual void SelectSubtree() = 0;
  // 0 on, 1 off, 2 toggle.
  virtual void ThreadView(int operation) = 0;
  // The download mark of the selected articles: 0 off, 2 on, 3 toggle.
  virtual void DownloadMark(int mode) = 0;
};

// Carries out step.code on the window; clears step.continueFlag where the
// code ends the sequence. Codes outside the table do nothing.
void ExecuteOneKeyCode(ONEKEYSTEP& step, OneKeyActions& actions);

// The mark flags named by the codes 50100-50700 directly before index.
uint32_t CollectOneKeyMarks(const std::vector<uint32_t>& codes, uint32_t index);

}  // namespace taruvo
