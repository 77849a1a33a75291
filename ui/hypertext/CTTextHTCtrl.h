// The hypertext control as the reading pane uses it for a mail body: its
// behaviour follows the mail-window customisation, links open through
// OpenLink, a link menu (menu 448) offers open, copy, send mail, Rid'o Zed
// and string search, and other context menus, the wheel and the focus go
// to the frame and the view that host it.
#pragma once

#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "ui/hypertext/CHTCtrl.h"

class QAction;
class QMenu;

namespace taruvo {

class CRoomInfo;

// The view that hosts the control (the lower pane).
class TextPaneHost {
 public:
  virtual ~TextPaneHost() = default;
  // A wheel turn over the text; true when the host used it.
  virtual bool HostWheel(QWheelEvent* event) = 0;
  // The text control received the focus.
  virtual void NoteTextFocus() = 0;
};

// The frame whose customised context menu the text shows off a link: the
// frame labels, enables and runs the commands as its main menu does.
class TextPaneFrame {
 public:
  virtual ~TextPaneFrame() = default;
  // Opens the menu at the screen point over `text` and runs the choice.
  virtual void OpenTextContextMenu(QWidget& text, QPoint globalPoint) = 0;
};

struct LinkMenuItem {
  int id;  // 0: a separator
  const char16_t* text;
};

class CTTextHTCtrl : public CHTCtrl {
  Q_OBJECT

 public:
  static constexpr int kChildId = 1000;
  static constexpr int kLinkMenuId = 448;

  explicit CTTextHTCtrl(QWidget* parent = nullptr, TextPaneHost* host = nullptr);

  void SetHost(TextPaneHost* host) { m_host = host; }
  void SetFrame(TextPaneFrame* frame) { m_frame = frame; }
  // Shows the text; room is the mailbox of the article (null for none).
  void SetText(std::shared_ptr<CUniStr> text, const CRoomInfo* room);
  using CHTCtrl::SetText;
  const CRoomInfo* Room() const { return m_room; }

  // The link commands; they act on the link covering the caret.
  bool IsCommandEnabled(int id) const;
  void RunCommand(int id);
  std::optional<std::u16string> LinkAtCaret() const;

  // The popup of menu 448 for a link: 1 for a mail address, else 0, plus 2
  // when the text has a mailbox; its name and items.
  static int LinkMenuIndex(std::u16string_view link, bool hasMailbox);
  static const char* LinkMenuName(int index);
  static std::vector<LinkMenuItem> LinkMenuItems(int index);

 protected:
  void OnContextMenuSelection(QWidget* window, QPoint point) override;
  void OnContextMenuLink(QWidget* window, QPoint point, const std::u16string& link) override;
  void OnContextMenuPlain(QWidget* window, QPoint point) override;
  void OnLinkClick(const std::u16string& link) override;
  int GetPageScrollPercent() override;
  int GetWheelScrollLines(Qt::KeyboardModifiers modifiers, int delta, QPoint point) override;
  int GetRightClickMode() override;
  bool CanDragSelection() override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

  // Shows a popup and returns the chosen item (null for none). Tests replace it.
  virtual QAction* RunPopup(QMenu& menu, QPoint point);

 private:
  void FrameMenu(QPoint point);
  void CopyLink();

  TextPaneHost* m_host;
  TextPaneFrame* m_frame = nullptr;
  const CRoomInfo* m_room = nullptr;
};

}  // namespace taruvo
