// Dialog 501, modeless: the room scan's progress (the room being scanned and
// how many are left) with "中断". While it exists its parent window is
// disabled; pending events run between rooms.
#pragma once

#include <QDialog>

#include "foundation/ui/OwnerInputHold.h"
#include "migrate/RoomScan.h"

class QLineEdit;

namespace taruvo {

class CFileMaintainScanningDialog : public QDialog, public RoomScanProgress {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 501;
  // The two fields (their resource ids are this program's own).
  static constexpr int kRoomNameId = 5011;
  static constexpr int kRemainingId = 5012;

  // caption: the title the caller gives the scan. Shows itself.
  CFileMaintainScanningDialog(const QString& caption, QWidget* parent);

  void SetRoom(std::u16string_view name, size_t remaining) override;
  bool Aborted() override { return m_aborted; }

  // "中断", Escape and closing the window only set the abort flag.
  void reject() override { m_aborted = true; }

 private:
  OwnerInputHold m_hold;
  QLineEdit* m_room = nullptr;
  QLineEdit* m_remaining = nullptr;
  bool m_aborted = false;
};

}  // namespace taruvo
