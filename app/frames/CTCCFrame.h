// The control center's own child window: an MDI child whose view lends its
// client area to the control-center dialog while the window exists, and
// gives the dialog back to the left bar when it goes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/frames/CTaruvoChildWnd.h"

namespace taruvo {

class CTCCView final : public QWidget {
 public:
  // Takes the dialog over; `giveBack` hands it to the bar when the view goes.
  CTCCView(QWidget* dialog, std::function<void()> giveBack, QWidget* parent = nullptr);
  ~CTCCView() override;
  // Gives the dialog back now (the frame is closing).
  void ReleaseDialog();
  bool HoldsDialog() const { return m_dialog && m_dialog->parentWidget() == this; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QPointer<QWidget> m_dialog;
  std::function<void()> m_giveBack;
};

class CTCCFrame final : public CTaruvoChildWnd {
  Q_OBJECT

 public:
  CTCCFrame(CWSData* record, WindowSession& session, QWidget* dialog, std::function<void()> giveBack,
            CommandTarget* dialogCommands, std::function<void(bool active)> onActivation);

  CTCCView* View() const { return m_view; }
  CommandTarget* ViewTarget() override { return m_dialogCommands; }
  // The frame takes part in none of the child frames' codes.
  std::int64_t OnNotification(const Notification&) override { return 0; }
  // The tree's rows and the page tabs.
  QSize UsableMinimumSize() const override { return QSize(200, 240).expandedTo(CTaruvoChildWnd::UsableMinimumSize()); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CTCCView* m_view;
  CommandTarget* m_dialogCommands;
};

}  // namespace taruvo
