// A view that hosts one tree and list control filling it and receives the
// control's notifications as its own virtual operations; the mail window's
// title view derives from it.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "ui/treelist/CXTrCtrl.h"

namespace taruvo {

class CTrView : public QWidget, public TrCtrlOwner {
 public:
  static constexpr int kCtrlId = 10;

  explicit CTrView(QWidget* parent = nullptr);
  ~CTrView() override;

  // The hosted control, created on first use with the style GetCtrlStyle gives.
  CXTrCtrl& Ctrl();

  // The control style for the hosted control; a derived view adds TRCS_* bits.
  virtual uint32_t GetCtrlStyle(uint32_t style) { return style; }

  // The control's notifications (TrCtrlOwner) reach the view, with the
  // control's defaults; the focus ones set the control's selection look.
  void OnSetFocus() override { Ctrl().SetSelectionActive(true); }
  void OnKillFocus() override { Ctrl().SetSelectionActive(false); }

  // The wheel over the control, offered to the view first; true = handled,
  // and the control does not scroll.
  virtual bool OnCtrlWheel(QWheelEvent* event) { return false; }

  // The view's drop operations, which the control's drag notifications reach.
  virtual Qt::DropAction OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) {
    return Qt::IgnoreAction;
  }
  virtual void OnDragLeave() {}
  virtual Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) {
    return Qt::IgnoreAction;
  }
  virtual Qt::DropAction OnDragScroll(Qt::KeyboardModifiers keys, QPoint point) { return Qt::IgnoreAction; }
  virtual bool OnDrop(const QMimeData* data, Qt::DropAction action, QPoint point) { return false; }
  virtual std::optional<Qt::DropAction> OnDropEx(const QMimeData* data, Qt::DropAction proposed,
                                                 Qt::DropActions allowed, QPoint point) {
    return std::nullopt;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CXTrCtrl* m_ctrl = nullptr;
};

}  // namespace taruvo
