// What the title view asks of the mail window that holds it: the pane focus,
// recording the pane layout, and telling that there is no further article.
#pragma once

#include <QPoint>

namespace taruvo {

class TitleViewFrame {
 public:
  virtual ~TitleViewFrame() = default;
  // Requests 0-6 of the pane focus (0 next, 1 previous, 2 title, 3 text,
  // 4 icon list, 5 an allowed pane, 6 after showing an article).
  virtual void SetPaneFocus(int request) = 0;
  // The title pane was resized, or its list scrolled.
  virtual void RecordPaneSize() = 0;
  virtual void RecordScrollPosition(int top, int hpos) = 0;
  // No next (or previous) article: the settings' sound, then the message.
  virtual void NoMoreArticle(bool next) = 0;
  // Whether the keyboard focus is in one of the frame's windows.
  virtual bool FocusInside() const = 0;
  // The shown article's attached files are listed anew (the frame's
  // attached-files bar, when it has one, follows them).
  virtual void AttachmentsShown() {}
  // The article list's context menu, at a point on the screen.
  virtual void OpenArticleListMenu(QPoint globalPoint) {}
};

}  // namespace taruvo
