// Input of the editor view: keys through the key map, typed characters in
// bursts, the input method, the mouse, the wheel, drag and drop and the
// context menu.
#include <QApplication>
#include <QDrag>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdint>

#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "editor/ui/CLurEditView.h"
#include "editor/ui/EditorMimeData.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/VirtualKeyMap.h"

namespace taruvo {

// Feeds keys, input-method text, mouse, wheel and drops into the editor, calling Changed after
// edits and caret moves. Typed characters collect in m_typed and are inserted by FlushTypedText,
// which other handlers call first so that their work follows the typing. A mouse press either
// selects at once, through m_dragMode, or sets a pending flag that a later move turns into a drag
// and a release turns into a click. A drag from this view runs BeginSelfDrag, DropData if it lands
// here, then EndSelfDrag, all inside one undo action.
std::optional<uint8_t> CLurEditView::KeyModifiers(const QKeyEvent& event, uint8_t& key) const {
  const std::optional<KeyStroke> stroke = VirtualKeyFromEvent(event);
  // A key without a virtual key leaves the output untouched, so callers must test the result
  // before using it. Shift comes from the translated stroke, while Ctrl and Alt are read from the
  // event.
  if (!stroke) return std::nullopt;
  key = stroke->virtualKey;
  uint8_t modifiers = stroke->shift ? kKeyShift : 0;
  if (event.modifiers().testFlag(Qt::ControlModifier)) modifiers |= kKeyCtrl;
  if (event.modifiers().testFlag(Qt::AltModifier)) modifiers |= kKeyAlt;
  return modifiers;
}

bool CLurEditView::event(QEvent* event) {
  // A key the map binds wins over Qt's shortcuts and the focus chain.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    uint8_t vkey = 0;
    const std::optional<uint8_t> modifiers = KeyModifiers(*key, vkey);
    if (modifiers && m_keyMap->FindBinding(*modifiers, vkey) != nullptr) {
      // Accepting the override makes Qt deliver the key to keyPressEvent instead of triggering a
      // shortcut with the same keys.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void CLurEditView::keyPressEvent(QKeyEvent* event) {
  uint8_t vkey = 0;
  const std::optional<uint8_t> modifiers = KeyModifiers(*event, vkey);
  if (modifiers && m_keyMap->FindBinding(*modifiers, vkey) != nullptr) {
    FlushTypedText();
    // If the editor does not take the bound key, control falls through and the key is treated as
    // ordinary text.
    if (DispatchEditKey(*m_editor, *m_keyMap, *modifiers, vkey)) {
      Changed();
      event->accept();
      return;
    }
  }
  const QString text = event->text();
  // Ctrl and Alt combinations may carry text, but they are never inserted as typing.
  const bool command = event->modifiers().testFlag(Qt::ControlModifier) || event->modifiers().testFlag(Qt::AltModifier);
  if (!text.isEmpty() && !command) {
    // Characters of one burst become one insertion and one undo action.
    const bool first = m_typed.empty();
    m_typed += FromQString(text);
    // Only the first character starts the timer: a, b and c arriving before it fires become one
    // TypeText of "abc". If another handler flushes earlier, the timer finds an empty buffer and
    // does nothing.
    if (first) QTimer::singleShot(0, this, &CLurEditView::FlushTypedText);
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CLurEditView::FlushTypedText() {
  if (m_typed.empty()) return;
  // The buffer is emptied before the editor is called, so a flush reached again from inside that
  // call cannot insert the same text twice.
  const std::u16string typed = std::move(m_typed);
  m_typed.clear();
  m_editor->TypeText(typed);
  Changed();
}

void CLurEditView::inputMethodEvent(QInputMethodEvent* event) {
  FlushTypedText();
  if (event->replacementLength() > 0 && m_editor->Caret().line < m_editor->Data().LineCount()) {
    // Reconversion: the input method replaces text around the caret.
    const TediPosition caret = m_editor->Caret();
    const int32_t length = m_editor->Data().Line(caret.line).Length();
    // The start is relative to the caret: at column 5, a start of -3 and a length of 3 select
    // columns 2 to 5, and the committed text is then typed over them. Both ends are clamped to the
    // caret's line.
    const int32_t from = std::clamp(caret.column + event->replacementStart(), 0, length);
    const int32_t to = std::clamp(from + event->replacementLength(), from, length);
    m_editor->SetCaret(caret.line, from, false);
    m_editor->SetCaret(caret.line, to, true);
  }
  if (!event->commitString().isEmpty()) m_editor->TypeText(FromQString(event->commitString()));
  // The composing text is only kept for painting. It enters the editor when the input method
  // commits it.
  m_preedit = event->preeditString();
  // Without a cursor attribute, the caret is drawn after the whole preedit. A given cursor is
  // clamped because paintEvent takes that many characters from its left.
  m_preeditCursor = m_preedit.size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) m_preeditCursor = std::clamp<int>(attribute.start, 0, m_preedit.size());
  }
  event->accept();
  Changed();
}

QVariant CLurEditView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const TediPosition caret = m_editor->Caret();
  const TediPosition anchor = m_editor->Anchor();
  const CTediData& data = m_editor->Data();
  const bool onLine = caret.line < data.LineCount();
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: {
      // PointOf works in viewport coordinates, while this answer is in those of the widget, so the
      // viewport's offset is added.
      const QPoint at = PointOf(caret) + viewport()->pos();
      return QRect(at, QSize(2, m_fontHeight));
    }
    case Qt::ImFont: return m_view.font;
    // Only the caret's line is offered as surrounding text, so the cursor and anchor positions
    // below are columns within that line.
    case Qt::ImSurroundingText: return onLine ? ToQString(data.GetLineText(caret.line)) : QString();
    case Qt::ImCursorPosition: return caret.column;
    // An anchor on another line cannot be expressed within the surrounding text, so it is reported
    // at the caret, as if nothing were selected.
    case Qt::ImAnchorPosition: return anchor.line == caret.line ? anchor.column : caret.column;
    case Qt::ImCurrentSelection: {
      std::u16string privateText, plainText;
      if (!m_view.reconversion || !m_editor->MakeSelectionData(privateText, plainText)) return QString();
      return ToQString(privateText);
    }
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void CLurEditView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  Changed();
}

void CLurEditView::focusOutEvent(QFocusEvent* event) {
  // Typing still waiting for its timer is inserted before focus leaves, so whoever takes the focus
  // finds the text complete.
  FlushTypedText();
  QAbstractScrollArea::focusOutEvent(event);
  // The caret is painted only with focus, so a repaint is needed to remove it.
  viewport()->update();
}

void CLurEditView::SelectWordAt(TediPosition position) {
  m_editor->SetCaret(position.line, position.column, false);
  m_editor->RunCommand(editcmd::kWordStart, false);
  m_editor->RunCommand(editcmd::kWordEnd, true);
}

void CLurEditView::mousePressEvent(QMouseEvent* event) {
  FlushTypedText();
  const QPoint point = event->position().toPoint();
  m_pressPoint = point;
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  int32_t charIndex = 0;
  const TediPosition at = HitTest(point, false, &charIndex);
  // The selection test takes the character under the pointer, whereas placing the caret uses the
  // column HitTest returns.
  const bool onSelection = m_editor->IsInSelection(at.line, charIndex);
  if (event->button() == Qt::RightButton) {
    if (m_view.rightClick == 0) return;
    if (onSelection && m_view.dragAndDrop) {
      // The decision waits: moving far enough starts a drag, and releasing before that opens the
      // menu from mouseReleaseEvent.
      m_pendingRightDrag = true;
      return;
    }
    std::u16string link;
    const bool onLink = m_editor->LinkAt(at.line, at.column, false, link);
    // With setting 1 a selection survives a right click beside it, unless the click is on a link.
    // Other nonzero settings always move the caret to the click.
    if (m_view.rightClick != 1 || onLink || !m_editor->HasSelection()) m_editor->SetCaret(at.line, at.column, false);
    Changed();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (point.x() < CharWidth()) {
    m_lineAnchor = at.line;
    if (shift) m_lineAnchor = m_editor->Anchor().line;
    m_editor->SelectLines(m_lineAnchor, at.line);
    m_dragMode = 2;
  } else if (onSelection && m_view.dragAndDrop) {
    // The caret stays where it is, because moving it now would drop the selection about to be
    // dragged.
    m_pendingDrag = true;
  } else {
    std::u16string link;
    // Holding Ctrl turns off link opening, so the caret can be put inside a link to edit it.
    if (!ctrl && m_editor->LinkAt(at.line, at.column, false, link)) {
      m_editor->SetCaret(at.line, at.column, false);
      m_editor->OpenLinkAtCaret(0);
    } else {
      m_editor->SetCaret(at.line, at.column, shift);
      m_dragMode = 1;
    }
  }
  Changed();
}

void CLurEditView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // Small movements still count as a click. With a start distance of 10, going from (10,10) to
  // (16,14) adds up to 6 + 4 = 10 and begins the drag.
  if ((m_pendingDrag || m_pendingRightDrag) &&
      (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
    const bool right = m_pendingRightDrag;
    // Cleared before the drag, which blocks until the drop; a flag left set would make a later
    // release act as a click.
    m_pendingDrag = m_pendingRightDrag = false;
    StartDrag(right);
    return;
  }
  if (m_dragMode == 1) {
    // The margin is allowed here, so a character selection dragged over it keeps following the
    // pointer.
    const TediPosition at = HitTest(point, true);
    m_editor->SetCaret(at.line, at.column, true);
    Changed();
  } else if (m_dragMode == 2) {
    const TediPosition at = HitTest(point, true);
    if (point.x() < CharWidth()) {
      m_editor->SelectLines(m_lineAnchor, at.line);
    } else {
      m_editor->SetAnchor(at.line < m_lineAnchor ? m_lineAnchor + 1 : m_lineAnchor, 0);
      m_editor->SetCaret(at.line, at.column, true);
    }
    Changed();
  } else {
    // With no selecting in progress, the cursor shows what a press would do, so these tests must
    // match the order in mousePressEvent: margin, selection, then link without Ctrl.
    int32_t charIndex = 0;
    const TediPosition at = HitTest(point, false, &charIndex);
    std::u16string link;
    Qt::CursorShape shape = Qt::IBeamCursor;
    if (point.x() < CharWidth()) {
      shape = Qt::ArrowCursor;
    } else if (m_editor->IsInSelection(at.line, charIndex)) {
      shape = Qt::ArrowCursor;
    } else if (!event->modifiers().testFlag(Qt::ControlModifier) && m_editor->LinkAt(at.line, at.column, false, link)) {
      shape = Qt::PointingHandCursor;
    }
    viewport()->setCursor(shape);
  }
}

void CLurEditView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_pendingDrag) {
    // A press on the selection that did not become a drag places the caret.
    const TediPosition at = HitTest(event->position().toPoint(), false);
    m_editor->SetCaret(at.line, at.column, false);
  }
  if (m_pendingRightDrag) {
    m_pendingRightDrag = false;
    // Builds the menu request by hand for a right press on the selection that never became a drag.
    // The flag is cleared first because the menu blocks until it closes.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, event->position().toPoint(),
                                event->globalPosition().toPoint());
    contextMenuEvent(&menuEvent);
  }
  m_pendingDrag = false;
  m_dragMode = 0;
  Changed();
}

void CLurEditView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SelectWordAt(HitTest(event->position().toPoint(), false));
  Changed();
}

void CLurEditView::wheelEvent(QWheelEvent* event) {
  const int32_t count = m_editor->Data().LineCount();
  if (count <= m_editor->VisibleLines()) return;
  // Fine-grained wheels send parts of a notch, which add up here: three steps of 50 reach 150,
  // scroll one notch and leave 30 for the next event.
  m_wheelRest += event->angleDelta().y();
  if (std::abs(m_wheelRest) < 120) return;
  // The setting is any number SETTING.DAT held: counted wide, so that no
  // amount overflows.
  const int64_t setting = m_view.wheelSetting;
  // A positive setting is a number of lines. A negative one is a percentage of the visible lines:
  // -50 with 40 lines visible gives 20. Zero or a tiny percentage still moves one line.
  const int64_t perNotch =
      std::max<int64_t>(setting > 0 ? setting : -setting * m_editor->VisibleLines() / 100, 1);
  const int notches = m_wheelRest / 120;
  m_wheelRest -= notches * 120;
  const int64_t first = std::clamp<int64_t>(m_editor->FirstLine() - notches * perNotch, 0, count);
  m_editor->SetFirstLine(static_cast<int32_t>(first));
  Changed();
  event->accept();
}

void CLurEditView::contextMenuEvent(QContextMenuEvent* event) {
  FlushTypedText();
  // The menu may swallow the button release, so a selection in progress is ended here.
  m_dragMode = 0;
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  // A menu opened from the keyboard has no pointer position to use and appears at the middle of
  // the viewport.
  const QPoint global = event->reason() == QContextMenuEvent::Keyboard
                            ? viewport()->mapToGlobal(viewport()->rect().center())
                            : event->globalPos();
  menu->exec(global);
}

// Remembers the dragged range before a drop can move the caret, and opens an undo action that only
// EndSelfDrag closes. The two must be paired, whether or not the drag succeeds.
void CLurEditView::BeginSelfDrag(bool rightButton) {
  m_dragSource = true;
  m_dropInSelf = false;
  m_rightDrag = rightButton;
  (void)m_editor->GetSelection(m_dragStart, m_dragEnd);
  m_editor->BeginUndoAction();
}

void CLurEditView::EndSelfDrag(bool moved) {
  // Text moved to another window is taken out here. After a drop in this view, DropData has
  // already done the removal, and a second one would delete whatever now stands in that range.
  if (moved && !m_dropInSelf) {
    m_editor->SetAnchor(m_dragStart.line, m_dragStart.column);
    m_editor->SetCaret(m_dragEnd.line, m_dragEnd.column, true);
    m_editor->DeleteAtCaret();
  }
  m_editor->EndUndoAction();
  m_dragSource = false;
  m_rightDrag = false;
  Changed();
}

void CLurEditView::StartDrag(bool rightButton) {
  std::u16string privateText, plainText;
  if (!m_editor->MakeSelectionData(privateText, plainText)) return;
  BeginSelfDrag(rightButton);
  auto* drag = new QDrag(this);
  // The drag object takes ownership of the data, hence the release from the unique pointer.
  drag->setMimeData(MakeEditorMimeData(privateText, plainText).release());
  // Blocks until the drag ends. A drop on this view therefore runs dropEvent inside this call,
  // while m_dragSource is still set.
  const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  EndSelfDrag(result == Qt::MoveAction);
}

bool CLurEditView::DropData(const QMimeData& data, QPoint point, bool move, bool quoted) {
  // The editor's own format is preferred; plain text serves drags from other programs.
  std::optional<std::u16string> text = PrivateTextOf(data);
  if (!text) text = PlainTextOf(data);
  if (!text) return false;
  const TediPosition at = HitTest(point, false);
  if (!m_dragSource) {
    m_editor->BeginUndoAction();
    m_editor->SetCaret(at.line, at.column, false);
    m_editor->InsertTextQuoted(*text, quoted, true);
    m_editor->EndUndoAction();
    Changed();
    return true;
  }
  // Set even if the drop is then refused, so EndSelfDrag does not delete the text when it was
  // dropped onto itself.
  m_dropInSelf = true;
  if (at >= m_dragStart && at <= m_dragEnd) return false;  // onto the dragged text itself: nothing
  // For a drop behind the dragged text, the insertion comes first: removing the source earlier
  // would shift the drop position.
  if (at > m_dragEnd) {
    m_editor->SetCaret(at.line, at.column, false);
    m_editor->InsertTextQuoted(*text, quoted, true);
    if (move) {
      const TediPosition caret = m_editor->Caret(), anchor = m_editor->Anchor();
      const int32_t linesBefore = m_editor->Data().LineCount();
      m_editor->SetAnchor(m_dragStart.line, m_dragStart.column);
      m_editor->SetCaret(m_dragEnd.line, m_dragEnd.column, true);
      m_editor->DeleteAtCaret();
      // The inserted text moved up by what was taken out before it.
      const int32_t removedLines = linesBefore - m_editor->Data().LineCount();
      auto shift = [&](TediPosition p) {
        if (p.line == m_dragEnd.line) return TediPosition{m_dragStart.line, p.column - m_dragEnd.column + m_dragStart.column};
        return TediPosition{p.line - removedLines, p.column};
      };
      const TediPosition newAnchor = shift(anchor), newCaret = shift(caret);
      m_editor->SetAnchor(newAnchor.line, newAnchor.column);
      m_editor->SetCaret(newCaret.line, newCaret.column, true);
    }
  } else {
    // A drop before the dragged text can remove the source first, since that changes nothing at
    // the drop position, while inserting first would make the remembered range stale.
    if (move) {
      m_editor->SetAnchor(m_dragStart.line, m_dragStart.column);
      m_editor->SetCaret(m_dragEnd.line, m_dragEnd.column, true);
      m_editor->DeleteAtCaret();
    }
    m_editor->SetCaret(at.line, at.column, false);
    m_editor->InsertTextQuoted(*text, quoted, true);
  }
  Changed();
  return true;
}

void CLurEditView::dragEnterEvent(QDragEnterEvent* event) {
  if (m_view.dragAndDrop && (event->mimeData()->hasText() || event->mimeData()->hasFormat(kTediMimeType))) {
    event->acceptProposedAction();
  }
}

void CLurEditView::dragMoveEvent(QDragMoveEvent* event) {
  if (!m_view.dragAndDrop) return;
  const QPoint point = event->position().toPoint();
  // Half a line at the top and bottom edges scrolls by one line per move event: with a pitch of
  // 20, y below 10 scrolls up.
  if (point.y() < m_pitch / 2) m_editor->SetFirstLine(m_editor->FirstLine() - 1);
  if (point.y() > viewport()->height() - m_pitch / 2) m_editor->SetFirstLine(m_editor->FirstLine() + 1);
  event->setDropAction(event->modifiers().testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  const TediPosition at = HitTest(point, false);
  // The caret previews the drop place only for drags from outside. In a drag from this view,
  // moving it would lose the visible selection of the dragged text.
  if (!m_dragSource) m_editor->SetCaret(at.line, at.column, false, CTediEditor::kNoScroll);
  Changed();
}

void CLurEditView::dragLeaveEvent(QDragLeaveEvent*) {}

int CLurEditView::DropMenuChoice(QPoint globalPoint, bool& quoted) {
  QMenu menu(this);
  struct Item {
    int id;
    std::u16string_view label;
  };
  const Item kItems[] = {{editmenu::kDropMove, u"ここへ移動"},
                         {editmenu::kDropCopy, u"ここへコピー"},
                         {editmenu::kDropMoveQuoted, u"ここへ移動・引用符付き"},
                         {editmenu::kDropCopyQuoted, u"ここへコピー・引用符付き"},
                         {0, {}},
                         {editmenu::kDropCancel, u"キャンセル"}};
  for (const Item& item : kItems) {
    if (item.id == 0) {
      menu.addSeparator();
      continue;
    }
    menu.addAction(ToQString(item.label))->setData(item.id);
  }
  QAction* chosen = menu.exec(globalPoint);
  // Closing the menu without a choice returns no action and counts as cancel.
  const int id = chosen != nullptr ? chosen->data().toInt() : editmenu::kDropCancel;
  quoted = id == editmenu::kDropMoveQuoted || id == editmenu::kDropCopyQuoted;
  return id;
}

void CLurEditView::dropEvent(QDropEvent* event) {
  if (!m_view.dragAndDrop) {
    event->ignore();
    return;
  }
  bool move = event->dropAction() == Qt::MoveAction;
  bool quoted = false;
  // A drag with the right button asks what to do, and the answer replaces the action the modifier
  // keys suggested.
  if (m_rightDrag) {
    const int id = DropMenuChoice(mapToGlobal(event->position().toPoint()), quoted);
    if (id == editmenu::kDropCancel) {
      // Reporting no action keeps the drag from ending as a move, so EndSelfDrag leaves the source
      // text in place.
      event->setDropAction(Qt::IgnoreAction);
      event->accept();
      return;
    }
    move = id == editmenu::kDropMove || id == editmenu::kDropMoveQuoted;
  }
  const bool taken = DropData(*event->mimeData(), event->position().toPoint(), move, quoted);
  // The source learns here what happened: a refused drop is reported as ignored, so nothing is
  // removed on its side.
  event->setDropAction(taken ? (move ? Qt::MoveAction : Qt::CopyAction) : Qt::IgnoreAction);
  event->accept();
}

}  // namespace taruvo
