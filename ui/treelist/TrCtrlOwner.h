// What a tree and list control tells its owner and asks of it. Every
// notification that returns a value is a virtual call, so an owner overrides
// the ones it needs; the defaults are what a control without an owner does.
#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>
#include <span>
#include <string>

class QPainter;

namespace taruvo {

// One mark-icon cell of a row, in the control's client coordinates.
struct TRCTRLMARKCELL {
  int column = 0;
  QRect rect;
};

// Whether a row text may be kept in the control's text cache.
enum class TrTextResult {
  kFinal,        // the text is the row's text; cache it
  kProvisional,  // the text could not be produced now (say, the store lock was
                 // refused): show it, cache nothing, and ask again later
};

class TrCtrlOwner {
 public:
  virtual ~TrCtrlOwner() = default;

  // A left press on the text of a selected row (before the selection
  // changes) or of a row the press has just selected; true = handled (a drag
  // started), so the selection stays as it is.
  virtual bool OnItemMouseDown(int item, QPoint point) { return false; }
  // A double click on the text, after the row became the only selection;
  // true toggles the row's expansion.
  virtual bool OnItemDblClk(int row, QPoint point) { return true; }
  // A right press on a row (selected first); true opens a context menu when
  // the button comes up without the cursor having moved more than 5 pixels.
  virtual bool OnItemContextMenu(int item, QPoint point) { return false; }
  virtual void OnReturnKey(int row) {}
  virtual void OnCurrentRowChanged(int row) {}
  virtual void OnMarkIconClick(int row, int column) {}
  // A TRIF_LAZY item is expanded: the owner inserts its children into the
  // attached TrItemArray right after it and answers true; `textWidth` (in
  // characters, preset to 80) may be changed for the new array.
  virtual bool OnExpandItem(int item, int& textWidth) { return false; }
  virtual void OnSelectionChanged() {}
  // Rows were expanded or collapsed (by the user or a reveal).
  virtual void OnExpansionChanged() {}
  virtual void OnScrolled(int top, int hpos) {}
  // First on every left or right press; true makes the control take the focus.
  virtual bool OnMouseDownFilter(Qt::KeyboardModifiers modifiers, QPoint point) { return true; }
  // Rows per wheel notch; -p means p per cent of a page.
  virtual int GetWheelScrollLines(Qt::KeyboardModifiers modifiers, int delta, QPoint point) { return 3; }
  // Paints the row's mark cells (when a painter is given) and, when
  // `wantText`, sets the row's text.
  virtual TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter,
                                   bool wantText, std::u16string& text) {
    text.clear();
    return TrTextResult::kFinal;
  }
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
};

}  // namespace taruvo
