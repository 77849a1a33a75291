// The moves from article to article inside one mail window: immediate next
// and previous, next and previous in the browse mode (and the express next
// that jumps over a page of title-only articles, marking them read), first
// and last, thread roots, the commented article, and paging the list. Each
// search takes the store's lock and drops it before the row is shown.
#pragma once

#include <cstdint>

#include "ui/mailwindow/ArticleListView.h"

namespace taruvo {

// What decides which articles a move may visit.
struct NavigationSettings {
  bool skipTitleOnly = false;  // SkipTO: only articles with text are navigable
  bool stopAtPage = false;     // StopAtPage: page the text before moving on
  bool clearUnread = true;     // ClearUnRead: skipped title-only articles become read
  int browseMode = 0;          // ViewModeCurrent
};

class ArticleNavigator {
 public:
  ArticleNavigator(ArticleListView& view, const NavigationSettings& settings) : m_view(view), m_settings(settings) {}

  // Whether a move may stop at an article at all (SkipTO).
  bool IsNavigable(const ArticleMarkFacts& facts) const;
  // Whether the browse mode's moves stop at it: the modes of a mark want
  // that mark on a navigable article; any other mode takes every article.
  bool PassesModeFilter(const ArticleMarkFacts& facts) const;

  void ImmediateNext();
  void ImmediatePrevious();
  // 1 when an article was shown or the text paged, 0 when nothing qualifies.
  int NextInMode(bool fromCurrent);
  int NextInModeExpress(bool fromCurrent);
  int PreviousInMode(bool fromCurrent);
  void FirstArticle();
  void LastArticle();
  // The first (last) article the browse mode's moves stop at.
  void MarkedArticle(bool first);
  void NextThreadRoot();
  void PreviousThreadRoot();
  void CommentedArticle();
  void ShowCurrentRow();
  void PageTitleDown();
  void PageTitleUp();

 private:
  enum class Test { Navigable, ModeFilter, ModeFilterWithText, ThreadRoot };
  bool RowPasses(int row, Test test);
  // The first row from `from` (inclusive) towards `end` (exclusive; below
  // from for a backward search) that passes; -1 for none. Needs a lock.
  int FindRow(int from, int end, Test test);
  bool IsUnshownAndPasses(int row, Test test);
  bool PageTextDown() { return m_settings.stopAtPage && m_view.PageText(true); }
  bool PageTextUp() { return m_settings.stopAtPage && m_view.PageText(false); }
  // Makes the row current and shows it.
  void MoveTo(int row);
  // Shows the cursor row, selecting it alone when it is not selected.
  void ShowCursorRow(int row);
  // Title-only unread rows of [from, to) that pass the mode filter become
  // read; the last of them, or -1. Needs the exclusive lock.
  int MarkSkippedRead(int from, int to);
  void MoveToThreadRoot(bool forward);

  ArticleListView& m_view;
  NavigationSettings m_settings;
};

}  // namespace taruvo
