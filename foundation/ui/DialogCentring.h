// Centres every dialog that Qt would place itself on its owner window (or
// on its screen's usable area without one), frame included, at the size it
// shows at, before the window system maps it. Qt's own placement puts a
// dialog's inside half a guessed title bar above the middle, and a dialog
// opened over a dialog twice as far; a move made after the window system
// has mapped a dialog races its own placement.
#pragma once

#include <QMargins>
#include <QRect>

class QApplication;
class QObject;
class QWidget;

namespace taruvo {

// The rectangle inside a frame of `margins` around a window of `size`,
// the frame centred on `centre` and moved (never shrunk) onto `area`.
QRect CentredClientRect(const QSize& size, const QMargins& margins, const QPoint& centre, const QRect& area);

// The frame the window system puts around the program's dialogs: the
// dialog's own where it was framed before, else that of another framed
// window of the program, else an estimate of a title bar and a thin border.
QMargins ExpectedFrameMargins(const QWidget& dialog);

// Places the dialog, not shown yet or showing, so that its frame stands
// centred on its owner's frame (without a shown owner, on its screen's
// usable area), wholly on that area, at the dialog's present size; false
// where the window system places windows itself.
bool CentreDialog(QWidget& dialog);

// From now on every dialog that the program has not placed itself is
// centred as it shows, after its own show has given it its final size; a
// dialog the person moved is never moved. The filter belongs to the
// application; deleting it ends the centring.
QObject* CentreDialogsAsShown(QApplication& application);

}  // namespace taruvo
