// Centres every dialog the program opens on its owner window (or on the
// screen's usable area without one), frame included, at the size it has
// when the window system frames it: on a loaded machine the frame and the
// owner's place are known only after the dialog was first placed.
#pragma once

#include <QRect>

class QApplication;
class QObject;
class QWidget;

namespace taruvo {

// The rectangle of `frameSize` centred on `centre` and moved onto `area`.
QRect CentredFrameOnArea(const QSize& frameSize, const QPoint& centre, const QRect& area);

// Places the dialog so that its frame stands centred on its owner's frame
// (without a shown owner, on its screen's usable area), wholly on that area.
void CentreDialog(QWidget* dialog);

// From now on every dialog that Qt places itself (one not moved by the
// program) is centred as it shows, again once it is framed, and again
// whenever its frame changes or the program resizes it while it shows (a
// user's drag or resize leaves it where it is). The filter belongs to the application; deleting it ends it.
QObject* CentreDialogsAsShown(QApplication& application);

}  // namespace taruvo
