// The modeless window that shows a running string search: the expression,
// the mailbox being searched, the counts, and a button that asks the search
// to stop (the window stays until the search has ended).
#pragma once

#include <QDialog>

#include "sort/stringsearch/StringSearchRequest.h"

class QLabel;
class QWidget;

namespace taruvo {

class CTSearchingDialog : public QDialog, public StringSearchProgress {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 429;
  static constexpr int kExpressionId = 1531;
  static constexpr int kRoomNameId = 1245;
  static constexpr int kProcessedId = 1248;
  static constexpr int kFoundLabelId = 1532;
  static constexpr int kFoundId = 1530;
  static constexpr int kStopId = 2;
  static constexpr int kDamagedLabelId = 3006;
  static constexpr int kDamagedId = 1376;
  static constexpr int kDamagedNoteId = 1377;
  // The window repaints after this many articles, not after each.
  static constexpr int kRefreshEvery = 500;

  // exclude: the count is of the articles that remain.
  CTSearchingDialog(const std::u16string& expressionText, bool exclude, QWidget* parent = nullptr);

  void SetRoomName(const std::u16string& name) override;
  void CountProcessed() override;
  void CountFound() override { ++m_found; }
  void CountDamaged() override { ++m_damaged; }
  void DispatchMessages(bool all) override;
  bool IsCancelled() const override { return m_cancelled; }
  void HitsReset() override;

  int Processed() const { return m_processed; }
  int Found() const { return m_found; }
  int Damaged() const { return m_damaged; }

  // Esc and the stop button only ask the search to stop.
  void reject() override { m_cancelled = true; }
  // Writes the counts; shows the damaged group once there is a damaged one.
  void Refresh();

 private:
  QLabel* m_roomName = nullptr;
  QLabel* m_processedLabel = nullptr;
  QLabel* m_foundLabel = nullptr;
  QLabel* m_damagedLabel = nullptr;
  QWidget* m_damagedGroup = nullptr;
  int m_processed = 0;
  int m_found = 0;
  int m_damaged = 0;
  bool m_cancelled = false;
};

}  // namespace taruvo
