// The one-key sequence runner and the table of what each code does.
#include "ui/onekey/OneKeyProcessor.h"

#include <utility>

#include "appcore/CommandIds.h"

namespace taruvo {
namespace {

using Move = OneKeyActions::TextMove;

// Codes that name commands: of the window, of the main window, of the text.
struct OneKeyCommand {
  uint32_t code;
  uint32_t command;
  char target;  // 'f' frame, 'm' main, 't' text
};
// ExecuteOneKeyCode searches this table before its switch, so a code listed here never reaches a
// case there. The first matching row wins.
constexpr OneKeyCommand kOneKeyCommands[] = {
    {30100, kCmdNextArticle, 'm'},
    {30200, kCmdNextArticleExpress, 'm'},
    {30300, kCmdPreviousArticle, 'm'},
    {30400, kCmdStraightToNextArticle, 'f'},
    {30500, kCmdStraightToPreviousArticle, 'f'},
    {30600, kCmdCommentedArticle, 'f'},
    {70100, kCmdBrowseUnread, 'm'},
    {70200, kCmdBrowseNew, 'm'},
    {70300, kCmdBrowseSearchResults, 'm'},
    {70400, kCmdBrowseChecked, 'm'},
    {70500, kCmdBrowseSpade, 'm'},
    {70600, kCmdBrowseHeart, 'm'},
    {70700, kCmdBrowseClub, 'm'},
    {70800, kCmdBrowseDiamond, 'm'},
    {70900, kCmdBrowseSaved, 'm'},
    {90000, kCmdDeleteArticle, 'f'},
    {90100, kCmdMoveArticles, 'f'},
    {90200, kCmdSelectAllArticles, 'f'},
    {90300, kCmdSelectMarked, 'f'},
    {90400, kCmdSelectThread, 'f'},
    {90600, kCmdInvertSelection, 'f'},
    {90700, kCmdArticleProperties, 'f'},
    {90800, kCmdFindText, 'f'},
    {90900, kCmdShowRidoZed, 'f'},
    {91000, kCmdOutputText, 'f'},
    {100100, kCmdCopy, 'f'},
    {100200, kCmdSelectAll, 'f'},
    {100300, kCmdLinkOpen, 't'},
    {100400, kCmdLinkCopy, 't'},
    {101000, kCmdLowerPaneFont1, 'f'},
    {101001, kCmdLowerPaneFont2, 'f'},
    {101002, kCmdLowerPaneFont3, 'f'},
    {101003, kCmdLowerPaneFont4, 'f'},
    {110050, kCmdReserveNewMail, 'f'},
    {110100, kCmdReserveReply, 'f'},
    {110150, kCmdReserveReplyToAll, 'f'},
    {110180, kCmdReserveForward, 'f'},
    {110200, kCmdReserveDownload, 'f'},
    {120100, kCmdControlCenter, 'm'},
    {120300, kCmdShowMailboxPage, 'm'},
    {120400, kCmdShowMarkPage, 'm'},
    {120600, kCmdShowToDoPage, 'm'},
};

// The text moves that end the sequence when they moved.
struct OneKeyTextMove {
  uint32_t code;
  Move move;
  // When set, a move that succeeded ends the sequence, which makes the codes after it a fallback:
  // 20100 followed by 30100 goes to the next article only if the text could not page down.
  bool stopIfDone;
};
constexpr OneKeyTextMove kOneKeyTextMoves[] = {
    {20050, Move::lineDown, true}, {20051, Move::lineUp, true},   {20100, Move::pageDown, true},
    {20200, Move::pageUp, true},   {20250, Move::start, false},   {20251, Move::end, false},
    {20300, Move::nextHit, true},  {20400, Move::previousHit, true},
};

// The bits are those of the article flags, such as kArticleUnread for 0x40. The result 0 doubles
// as "not a mark code", which CollectOneKeyMarks uses to find the end of a run.
uint32_t OneKeyMarkFlag(uint32_t code) {
  switch (code) {
    case 50100: return 0x40;   // unread
    case 50200: return 0x4;    // check
    case 50300: return 0x100;  // spade
    case 50400: return 0x200;  // heart
    case 50500: return 0x400;  // club
    case 50600: return 0x800;  // diamond
    case 50700: return 0x20;   // deletable
    default: return 0;
  }
}

bool RunOneKeyCommand(uint32_t code, OneKeyActions& actions) {
  for (const OneKeyCommand& c : kOneKeyCommands) {
    if (c.code != code) continue;
    if (c.target == 'm') actions.MainCommand(c.command);
    else if (c.target == 't') actions.TextCommand(c.command);
    else actions.FrameCommand(c.command);
    // True means that the code was found here, not that the command had an effect.
    return true;
  }
  return false;
}

bool RunOneKeyTextMove(ONEKEYSTEP& step, OneKeyActions& actions) {
  for (const OneKeyTextMove& m : kOneKeyTextMoves) {
    if (m.code != step.code) continue;
    // MoveText stands first in the condition so that the move is made even for entries that do not
    // stop the sequence.
    if (actions.MoveText(m.move) && m.stopIfDone) step.continueFlag = 0;
    return true;
  }
  return false;
}

// 80100-80600: a mode switched on (first), off (second) or over (third).
void RunOneKeyModeSwitch(ONEKEYSTEP& step, OneKeyActions& actions) {
  const bool stopPage = step.code <= 80300;
  // The kind is the offset within its group of three: 80200 gives 1 (off) for stop-at-page, and
  // 80600 gives 2 (over) for skipping title-only articles.
  const uint32_t kind = (step.code - (stopPage ? 80100 : 80400)) / 100;
  const bool on = stopPage ? actions.StopAtPage() : actions.SkipTitleOnly();
  // The commands only flip the mode, so one is sent just when the present state differs from the
  // wanted one: 80100 does nothing while the mode is already on.
  const bool toggle = kind == 2 || (kind == 0 && !on) || (kind == 1 && on);
  if (toggle) actions.MainCommand(stopPage ? kCmdStopAtPage : kCmdSkipTitleOnlyArticles);
  // Read again after the command, because Run writes this value back at the end if it had switched
  // the mode off for the sequence.
  if (stopPage) step.savedStopAtPage = actions.StopAtPage() ? 1 : 0;
}

}  // namespace

// Walks back from the code before index and joins the flags of the unbroken run of mark codes
// found there. For 50200, 50300, 60100 with index 2 the result is 0x4 | 0x100 = 0x104. Any other
// code ends the run, and an index beyond the end is cut to the size.
uint32_t CollectOneKeyMarks(const std::vector<uint32_t>& codes, uint32_t index) {
  uint32_t flags = 0;
  for (uint32_t i = std::min<uint32_t>(index, static_cast<uint32_t>(codes.size())); i > 0; --i) {
    const uint32_t flag = OneKeyMarkFlag(codes[i - 1]);
    if (flag == 0) break;
    flags |= flag;
  }
  return flags;
}

// Returns how many codes were handed to the host, including one whose SendStep answered 0.
size_t COneKeyProcessor::Run(OneKeyHost& host) {
  const bool disable = host.DisableStopPage();
  ONEKEYSTEP step;
  step.codes = &m_codes;
  // Saved before the mode is switched off below; taken later, it would hold the temporary value.
  step.savedStopAtPage = host.StopAtPage() ? 1 : 0;
  if (disable) host.SetStopAtPage(false);
  // Each code goes to the window that is active when it runs: after a move
  // to another mailbox the rest of the binding acts in that mailbox's
  // window. The codes are the processor's own copy, so a window that a
  // code closed takes nothing with it.
  size_t sent = 0;
  for (uint32_t i = 0; i < m_codes.size() && step.continueFlag == 1; ++i) {
    const void* window = host.ActiveChild();
    // Leaves only the loop, as does the break after SendStep, so that the stop-at-page mode is
    // still restored below.
    if (window == nullptr) break;
    step.index = i;
    step.code = m_codes[i];
    ++sent;
    if (host.SendStep(window, step) == 0) break;
  }
  if (disable) host.SetStopAtPage(step.savedStopAtPage != 0);
  return sent;
}

// Carries out one code: the two tables are tried first, then the switch. Results for the running
// sequence go back through step, where a cleared continueFlag ends the loop in Run and
// savedStopAtPage is the mode it restores.
void ExecuteOneKeyCode(ONEKEYSTEP& step, OneKeyActions& actions) {
  const uint32_t code = step.code;
  if (RunOneKeyCommand(code, actions) || RunOneKeyTextMove(step, actions)) return;
  switch (code) {
    case 10100: actions.PageTitle(true); return;
    case 10200: actions.PageTitle(false); return;
    case 30800: actions.MarkedArticle(true); return;
    case 30900: actions.MarkedArticle(false); return;
    case 31000: actions.EndRow(true); return;
    case 31100: actions.EndRow(false); return;
    case 31200: actions.ThreadRoot(true); return;
    case 31300: actions.ThreadRoot(false); return;
    case 31500:
    case 31600:
      // A history step that succeeded ends the sequence, as a text move does; otherwise the codes
      // after it get their turn.
      if (actions.HistoryStep(code == 31500)) step.continueFlag = 0;
      return;
    case 31700: actions.ShowCursorArticle(); return;
    case 40100: actions.SetPaneFocus(0); return;
    case 40200: actions.SetPaneFocus(1); return;
    case 40300: actions.SetPaneFocus(2); return;
    case 40400: actions.SetPaneFocus(3); return;
    case 40500: actions.SetPaneFocus(4); return;
    case 45050: actions.Zoom(0); return;
    case 45100: actions.Zoom(1); return;
    case 45200: actions.Zoom(2); return;
    case 60100:
    case 60200:
    case 60300:
      if (step.codes != nullptr) {
        // The mark codes do nothing when they run themselves; they only name the marks for the
        // change code that follows them, hence the look back through the sequence.
        const uint32_t flags = CollectOneKeyMarks(*step.codes, step.index);
        // Without a mark code directly before it the change is dropped. The second argument is 0,
        // 1 or 2 for 60100, 60200 and 60300.
        if (flags != 0) actions.ChangeMarks(flags, static_cast<int>((code - 60100) / 100));
      }
      return;
    case 80100: case 80200: case 80300: case 80400: case 80500: case 80600:
      RunOneKeyModeSwitch(step, actions);
      return;
    case 90500: actions.SelectSubtree(); return;
    case 91100: actions.ThreadView(0); return;
    case 91200: actions.ThreadView(1); return;
    case 91300: actions.ThreadView(2); return;
    case 110300: actions.DownloadMark(0); return;
    case 110500: actions.DownloadMark(2); return;
    case 110600: actions.DownloadMark(3); return;
    default: return;  // 0, the mark kinds, and codes not in the table
  }
}

}  // namespace taruvo
