// Dialog 427 "予約": the run kind of a reservation (next access, the access
// after next, the next timer access, held until released), each with its
// mark; and the chooser the reservation step asks through.
#pragma once

#include <QDialog>
#include <memory>

#include "compose/reserve/ReservationStep.h"

class QButtonGroup;

namespace taruvo {

class CTArticleMark;

class CMakingReservationDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 427;
  // The radio buttons in run-kind order, and their mark icons.
  static constexpr int kRadioIds[4] = {1455, 1445, 1446, 1438};
  static constexpr int kIconIds[4] = {1441, 1442, 1443, 1444};
  static constexpr int kHelpId = 57670;

  // choice: the run kind selected at the start (0-3); cancelAllowed: whether
  // the user may leave without a choice (else Escape, the close box and the
  // disabled Cancel button do nothing).
  CMakingReservationDialog(int choice, bool cancelAllowed, QWidget* parent = nullptr);
  ~CMakingReservationDialog() override;

  int Choice() const;

 signals:
  void helpRequested();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QButtonGroup* m_group;
  bool m_cancelAllowed;
  std::unique_ptr<CTArticleMark> m_marks;  // the icons' strip
};

// The run-kind question of the reservation step, as this dialog.
class QtReservationKindChooser final : public ReservationKindChooser {
 public:
  explicit QtReservationKindChooser(QWidget* parent = nullptr) : m_parent(parent) {}
  std::optional<uint32_t> ChooseKind(uint32_t kind, bool cancelAllowed) override;

 private:
  QWidget* m_parent;
};

}  // namespace taruvo
