/*
 * Connects the hypertext control to the reading pane around it. Text arrives together with the
 * mailbox it belongs to, and that mailbox later decides whether a link's menu offers string
 * search. A right click on a link builds a popup whose choice goes through RunCommand, which reads
 * the link at the caret; a plain click opens the link it is handed. Context menus off a link go to
 * the frame and wheel turns first to the host, both of which may be null.
 */
#include "ui/hypertext/CTTextHTCtrl.h"

#include <QMenu>
#include <QWheelEvent>

#include "appcore/CommandIds.h"
#include "codec/linebreak/LinkRuns.h"
#include "foundation/ui/Clipboard.h"
#include "foundation/ui/QtText.h"
#include "platform/services/SystemBeep.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/hypertext/StringSearchers.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

CTTextHTCtrl::CTTextHTCtrl(QWidget* parent, TextPaneHost* host) : CHTCtrl(parent, 1.0), m_host(host) {
  setObjectName(QString::number(kChildId));
}

// The room is kept as a bare pointer, so it must outlive its use here. The inherited SetText
// overloads leave the previous room in place; pass null here to clear it.
void CTTextHTCtrl::SetText(std::shared_ptr<CUniStr> text, const CRoomInfo* room) {
  m_room = room;
  CHTCtrl::SetText(std::move(text));
}

std::optional<std::u16string> CTTextHTCtrl::LinkAtCaret() const { return Logic().LinkAt(Logic().Caret()); }

bool CTTextHTCtrl::IsCommandEnabled(int id) const {
  switch (id) {
    case kCmdLinkOpen:
    case kCmdLinkCopy:
      return LinkAtCaret().has_value();
    case kCmdLinkSendMail:
    case kCmdLinkWhosWho:
      return true;
    case kCmdLinkStringSearch:
      return LinkAtCaret().has_value();
    default:
      return false;
  }
}

void CTTextHTCtrl::RunCommand(int id) {
  // Copy is taken before the link test because CopyLink beeps when the caret is on no link, while
  // the other commands then return silently.
  if (id == static_cast<int>(kCmdLinkCopy)) return CopyLink();
  const auto link = LinkAtCaret();
  if (!link) return;
  switch (id) {
    case kCmdLinkOpen:
      OpenLink(*link, kLinkModeClick);
      break;
    case kCmdLinkSendMail:
      OpenLink(*link, kLinkModeNewMail);
      break;
    case kCmdLinkWhosWho:
      OpenLink(*link, kLinkModeWhosWho);
      break;
    case kCmdLinkStringSearch:
      if (m_room != nullptr) CurrentStringSearchDialog().RunForMailbox(*m_room, *link);
      break;
    default:
      break;
  }
}

void CTTextHTCtrl::CopyLink() {
  const auto link = LinkAtCaret();
  if (!link) return MessageBeep();
  SetClipboardText(*link);
}

int CTTextHTCtrl::LinkMenuIndex(std::u16string_view link, bool hasMailbox) {
  // The two parts add up without overlap: a mail address in a text with a mailbox gives 1 + 2 = 3,
  // which is PERSON2 and the longest item list.
  return (ClassifyLink(link) == kLinkMailAddress ? 1 : 0) + (hasMailbox ? 2 : 0);
}

const char* CTTextHTCtrl::LinkMenuName(int index) {
  static const char* const kNames[] = {"ARTICLE", "PERSON", "ARTICLE2", "PERSON2"};
  return index >= 0 && index < 4 ? kNames[index] : "";
}

std::vector<LinkMenuItem> CTTextHTCtrl::LinkMenuItems(int index) {
  const LinkMenuItem open{static_cast<int>(kCmdLinkOpen), u"開く"};
  const LinkMenuItem copy{static_cast<int>(kCmdLinkCopy), u"ハイパーリンクのコピー"};
  const LinkMenuItem send{static_cast<int>(kCmdLinkSendMail), u"メール送信"};
  const LinkMenuItem whosWho{static_cast<int>(kCmdLinkWhosWho), u"Rid'o Zed"};
  const LinkMenuItem search{static_cast<int>(kCmdLinkStringSearch), u"文字列検索..."};
  // Id 0 marks a separator for OnContextMenuLink, so no command placed in these lists may have
  // that id.
  const LinkMenuItem separator{0, u""};
  switch (index) {
    case 0: return {open, copy};
    case 1: return {send, whosWho, copy};
    case 2: return {open, copy, separator, search};
    case 3: return {send, whosWho, copy, separator, search};
    default: return {};
  }
}

QAction* CTTextHTCtrl::RunPopup(QMenu& menu, QPoint point) { return menu.exec(point); }

// The link passed in only selects the menu; enabling and running the items go by the link at the
// caret.
void CTTextHTCtrl::OnContextMenuLink(QWidget*, QPoint point, const std::u16string& link) {
  const int index = LinkMenuIndex(link, m_room != nullptr);
  QMenu menu(this);
  menu.setObjectName(QString::fromLatin1(LinkMenuName(index)));
  for (const LinkMenuItem& item : LinkMenuItems(index)) {
    if (item.id == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(ToQString(item.text));
    // The id travels in the action's data, from which the chosen command is read back while the
    // menu still exists.
    action->setData(item.id);
    action->setEnabled(IsCommandEnabled(item.id));
  }
  if (QAction* chosen = RunPopup(menu, point)) RunCommand(chosen->data().toInt());
}

void CTTextHTCtrl::FrameMenu(QPoint point) {
  if (m_frame != nullptr) m_frame->OpenTextContextMenu(*this, point);
}

void CTTextHTCtrl::OnContextMenuSelection(QWidget*, QPoint point) { FrameMenu(point); }
void CTTextHTCtrl::OnContextMenuPlain(QWidget*, QPoint point) { FrameMenu(point); }
void CTTextHTCtrl::OnLinkClick(const std::u16string& link) { OpenLink(link, kLinkModeClick); }

int CTTextHTCtrl::GetPageScrollPercent() { return CurrentReadingPaneSettings().textHalfPageScroll ? 50 : 100; }

int CTTextHTCtrl::GetWheelScrollLines(Qt::KeyboardModifiers, int, QPoint) {
  return CurrentReadingPaneSettings().textWheelSetting;
}

int CTTextHTCtrl::GetRightClickMode() { return CurrentReadingPaneSettings().textEnableRClick2; }
bool CTTextHTCtrl::CanDragSelection() { return CurrentReadingPaneSettings().dragAndDrop != 0; }

void CTTextHTCtrl::wheelEvent(QWheelEvent* event) {
  // When the host reports the turn as used, the text itself must not scroll as well.
  if (m_host != nullptr && m_host->HostWheel(event)) return;
  CHTCtrl::wheelEvent(event);
}

void CTTextHTCtrl::focusInEvent(QFocusEvent* event) {
  CHTCtrl::focusInEvent(event);
  if (m_host != nullptr) m_host->NoteTextFocus();
}

}  // namespace taruvo
