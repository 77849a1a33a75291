// First-show placement and bookkeeping of the child frames.
#include "app/frames/CTaruvoChildWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "app/frames/WindowArrangement.h"
#include "app/frames/WindowPlaces.h"
#include "foundation/ui/ScreenFit.h"
#include "store/services/LongOperation.h"

namespace taruvo {

namespace {

ClientRect ToClientRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const ClientRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Waits for the area's first show, then runs the placement once the show
// has run its course (the frame's layout has given the area its size).
class PlacementAtAreaShow final : public QObject {
 public:
  PlacementAtAreaShow(QWidget* area, QObject* window, std::function<void()> place)
      : QObject(window), m_place(std::move(place)) {
    area->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        m_place();
        deleteLater();
      });
    }
    return false;
  }

 private:
  std::function<void()> m_place;
};

}  // namespace

CTaruvoChildWnd::CTaruvoChildWnd(CWSData* record, WindowSession& session, QWidget* parent)
    : QMdiSubWindow(parent), m_record(record), m_session(session) {
  setAttribute(Qt::WA_DeleteOnClose);
}

CTaruvoChildWnd::~CTaruvoChildWnd() {
  // The area announces the next active window while QMdiSubWindow's own
  // destructor runs, when this class's part is gone: no slot of it may run.
  if (QMdiArea* area = mdiArea()) QObject::disconnect(area, nullptr, this, nullptr);
  Detach();
}

QRect CTaruvoChildWnd::ReachableArea(const QWidget* area) {
  const int caption = area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area);
  QRect reachable = area->rect();
  reachable.setRight(reachable.right() - 5 * caption);
  reachable.setBottom(reachable.bottom() - 5 * caption);
  return reachable;
}

void CTaruvoChildWnd::ActivateFrame() {
  const bool first = m_firstActivation;
  if (m_firstActivation) {
    m_firstActivation = false;
    FirstShowPlacement();
  }
  if (!isVisible()) show();
  const bool startsMinimized = m_pendingState && (*m_pendingState & Qt::WindowMinimized);
  if (m_pendingState) {
    // The MDI area sizes a window when it is first shown: the remembered
    // placement goes on after that, on the area as it shows (a window
    // restored while the program starts comes before the main frame).
    m_placing = true;
    PlaceOnceAreaShown([this] { ApplyPendingPlacement(); });
  }
  if (first && (startsMinimized || (windowState() & Qt::WindowMinimized)) && m_session.restoring) return;
  if (QMdiArea* area = mdiArea()) {
    // The area gives the keyboard to a window it activates, but not to the
    // one already active: opened again from the tree, that one would leave
    // the keyboard (and with it the menu's commands) in the tree.
    const bool wasActive = area->activeSubWindow() == this;
    area->setActiveSubWindow(this);
    if (wasActive && !isMinimized() && !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
  }
}

void CTaruvoChildWnd::ApplyPendingPlacement() {
  m_placing = false;
  if (!m_pendingState) return;
  if (m_pendingGeometry) {
    // The saved place is kept as it was left, its corner in the reachable
    // part of the area; only a window larger than the area is fitted into
    // it (its title bar buttons would be out of reach).
    m_normal = FitIfOversized(ReachableRect(*m_pendingGeometry));
    // A window the area has maximised already (a mailbox reopened while its
    // record says maximised) keeps the rectangle for its restore: set now,
    // it would shrink the maximised window to it, the area's grey showing
    // around it.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
      m_normalWaits = true;
    } else {
      setGeometry(m_normal);
    }
  }
  // Setting the state it already has would put back the geometry the area
  // remembered, so the state changes only when it differs.
  if ((windowState() & ~Qt::WindowActive) != *m_pendingState) setWindowState(*m_pendingState);
  m_pendingGeometry.reset();
  m_pendingState.reset();
  RecordPlacement();
  PlacementApplied();
}

QRect CTaruvoChildWnd::FitIfOversized(const QRect& rect) const {
  const QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  if (area == nullptr || area->size().isEmpty()) return rect;
  const QSize room = area->size();
  return rect.width() > room.width() || rect.height() > room.height() ? FitInArea(rect, room) : rect;
}

QRect CTaruvoChildWnd::ReachableRect(const QRect& remembered) const {
  ClientRect rect = ToClientRect(remembered);
  const QWidget* frame = window();
  const QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  if (area && !(frame && frame->isMinimized())) {
    // Widened only to the size below which the window cannot be made: a
    // small place the person chose comes back as small.
    const QSize minimum = minimumSizeHint().expandedTo(minimumSize());
    const QScreen* screen = area->screen() ? area->screen() : QApplication::primaryScreen();
    const QSize full = screen ? screen->size() : QSize(640, 480);
    rect = KeepRectReachable(rect, ToClientRect(ReachableArea(area)), minimum.width(), minimum.height(),
                             full.width(), full.height());
  }
  return ToQRect(rect);
}

void CTaruvoChildWnd::FirstShowPlacement() {
  if (m_record && m_record->valid) {
    Qt::WindowStates state = Qt::WindowNoState;
    if (m_session.restoring && m_record->iconic) {
      state = Qt::WindowMinimized;
      if (m_session.childrenMaximized) state |= Qt::WindowMaximized;
    } else if (m_session.childrenMaximized) {
      state = Qt::WindowMaximized;
    }
    // Kept reachable once the area it goes by has its size.
    m_normal = ToQRect(m_record->rect);
    m_pendingGeometry = m_normal;
    m_pendingState = state;
    m_restoreMaximized = (state & Qt::WindowMinimized) && (state & Qt::WindowMaximized);
  } else if (m_session.childrenMaximized) {
    m_pendingState = Qt::WindowMaximized;
  }
  if (m_record) {
    m_record->open = 1;
    m_record->frame = this;
    if (!m_session.closing && m_session.moveToFront) m_session.moveToFront(*m_record);
    if (m_session.requestCloseExcess) m_session.requestCloseExcess();
  }
  if (QMdiArea* area = mdiArea()) {
    connect(area, &QMdiArea::subWindowActivated, this, &CTaruvoChildWnd::OnActivated, Qt::UniqueConnection);
  }
  RestorePaneLayout();
}

void CTaruvoChildWnd::MaximizeInClient() { showMaximized(); }

void CTaruvoChildWnd::BringIntoView() {
  if (isMinimized()) showNormal();
  QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  if (!area) return;
  const ClientRect reachable = ToClientRect(ReachableArea(area));
  ClientRect rect = ToClientRect(geometry());
  // Only the corner moves into the area; the size is kept.
  rect = KeepRectReachable(rect, reachable, rect.Width(), rect.Height(), rect.Width(), rect.Height());
  move(rect.left, rect.top);
  update();
}

void CTaruvoChildWnd::OpenAtUsableSize() {
  if (windowState() & Qt::WindowMinimized) return;
  QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  if (!area) return;
  if (!area->isVisible()) {
    PlaceOnceAreaShown([this] { OpenAtUsableSize(); });
    return;
  }
  SetNormalGeometry(UsableRectInArea());
}

QSize CTaruvoChildWnd::UsableMinimumSize() const { return minimumSizeHint().expandedTo(QSize(160, 120)); }

QSize CTaruvoChildWnd::UsableSizeInArea() const {
  const QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  const QSize usable = UsableMinimumSize();
  return area && !area->size().isEmpty() ? usable.boundedTo(area->size()) : usable;
}

QRect CTaruvoChildWnd::UsableRectInArea() const {
  const QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  if (!area) return {};
  const QSize room = area->size();
  const QSize wanted = sizeHint().expandedTo(room * 3 / 4).expandedTo(UsableMinimumSize()).boundedTo(room);
  const QRect from = m_normal.isValid() ? m_normal : geometry();
  return QRect(FitFrameOnArea(QRect(from.topLeft(), wanted), area->rect(), wanted).topLeft(), wanted);
}

std::vector<QPoint> CTaruvoChildWnd::OtherWindowsCorners() const {
  std::vector<QPoint> corners;
  const QMdiArea* area = mdiArea();
  if (area == nullptr) return corners;
  for (QMdiSubWindow* window : area->subWindowList()) {
    if (window == this || window->isHidden() || window->isMinimized() || window->property("taruvoClosed").toBool()) {
      continue;
    }
    const auto* child = qobject_cast<const CTaruvoChildWnd*>(window);
    // One still to be placed stands where the area put it for now.
    if (child && (child->m_awaitingPlace || child->m_placing)) continue;
    const bool restores = child && window->isMaximized() && child->m_normal.isValid();
    corners.push_back(restores ? child->m_normal.topLeft() : window->geometry().topLeft());
  }
  return corners;
}

QRect CTaruvoChildWnd::FreePlaceInArea(const QRect& rect) const {
  const QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  if (area == nullptr || area->size().isEmpty()) return rect;
  return FreePlace(rect, UsableSizeInArea(), area->size(), TitleBarHeight(*this), OtherWindowsCorners());
}

void CTaruvoChildWnd::SetNormalGeometry(const QRect& rect) {
  m_awaitingPlace = false;
  m_normal = FreePlaceInArea(QRect(rect.topLeft(), rect.size().expandedTo(UsableSizeInArea())));
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
    m_normalWaits = true;
    RecordPlacement();
    return;
  }
  m_normalWaits = false;
  setGeometry(m_normal);
}

bool CTaruvoChildWnd::IsUsableSize(const QSize& size) const {
  const QSize usable = UsableSizeInArea();
  return size.width() >= usable.width() && size.height() >= usable.height();
}

void CTaruvoChildWnd::PlaceOnceAreaShown(std::function<void()> place) {
  QWidget* area = mdiArea() ? mdiArea()->viewport() : parentWidget();
  if (area == nullptr || area->isVisible()) {
    place();
    return;
  }
  m_awaitingPlace = true;
  new PlacementAtAreaShow(area, this, [this, place = std::move(place)] {
    place();
    m_awaitingPlace = false;
  });
}

void CTaruvoChildWnd::OnActivated(QMdiSubWindow* window) {
  if (window == this && m_record && !m_session.closing && m_session.moveToFront) {
    m_session.moveToFront(*m_record);
  }
}

std::int64_t CTaruvoChildWnd::OnNotification(const Notification&) { return 0; }

void CTaruvoChildWnd::RecordPlacement() {
  // The area's own first placement is no placement of the user's.
  if (m_placing) return;
  const Qt::WindowStates state = windowState();
  // Every size the person gives the window is its normal size, however
  // small (the window itself keeps to its minimum); not the size the area
  // restores before a waiting normal rectangle goes on.
  if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized)) && !m_normalWaits) {
    m_normal = geometry();
  }
  if (!m_record || m_firstActivation) return;
  if (state & Qt::WindowMinimized) {
    m_record->iconic = 1;
    m_record->maximized = m_restoreMaximized ? 1 : 0;
  } else {
    m_record->iconic = 0;
    m_record->maximized = (state & Qt::WindowMaximized) ? 1 : 0;
  }
  // Before any usable normal size, the one the window would open at.
  m_record->rect = ToClientRect(m_normal.isValid() ? m_normal : UsableRectInArea());
  m_record->valid = 1;
  if (isVisible() && !m_session.restoring) m_session.childrenMaximized = m_record->maximized != 0;
}

void CTaruvoChildWnd::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  RecordPlacement();
}

void CTaruvoChildWnd::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  RecordPlacement();
}

void CTaruvoChildWnd::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const Qt::WindowStates now = windowState();
    if (now & Qt::WindowMinimized) {
      // Minimised from the maximised state restores maximised.
      if (!(change->oldState() & Qt::WindowMinimized)) {
        m_restoreMaximized = (change->oldState() & Qt::WindowMaximized) != 0;
      }
    } else {
      m_restoreMaximized = false;
      // The area tells its own state first (an override) and puts the old
      // size back after: the window's own size goes on after that.
      if (!(now & Qt::WindowMaximized) && !m_placing && !change->isOverride()) RestoreUsableNormal();
    }
    RecordPlacement();
  }
}

void CTaruvoChildWnd::RestoreUsableNormal() {
  // The area puts back the size the window had before it was maximised,
  // which may be the area's own first size for a window opened maximised,
  // or larger than the area has become meanwhile.
  // A normal place partly outside the area stays where it was left.
  if (!m_normalWaits && IsUsableSize(size()) && FitIfOversized(geometry()) == geometry()) return;
  const QRect normal = m_normalWaits || !IsUsableSize(size()) ? m_normal : geometry();
  m_normalWaits = false;
  setGeometry(FitIfOversized(normal.isValid() ? normal : UsableRectInArea()));
}

void CTaruvoChildWnd::closeEvent(QCloseEvent* event) {
  // The window's store may be in the hands of a long operation.
  if (LongOperationScope::Active()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) {
    setProperty("taruvoClosed", true);
    Detach();
  }
}

void CTaruvoChildWnd::AdoptRecord(CWSData* record) {
  Detach();
  m_record = record;
  if (m_record == nullptr) return;
  m_record->open = 1;
  m_record->frame = this;
  RecordPlacement();
}

void CTaruvoChildWnd::Detach() {
  if (!m_record || m_record->frame != this) return;
  // Windows open when the program closes stay marked open, to come back at
  // the next start; one the user closes does not.
  if (!m_session.closing && !m_session.endingSession) m_record->open = 0;
  m_record->frame = nullptr;
}

}  // namespace taruvo
