// Dialog 1546 "予約実行しない理由": why a reservation (or a delete of mail
// left on a server) is not carried out by the access being chosen.
#pragma once

#include <QDialog>

#include "compose/reserve/ReservationStep.h"

namespace taruvo {

class CNoDoReasonDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 1546;
  static constexpr int kTextId = 1674;

  explicit CNoDoReasonDialog(const NoDoReasonFacts& facts, QWidget* parent = nullptr);
};

}  // namespace taruvo
