// Dialog 2011 "EMLファイル出力", modeless: how many of the EML files are
// written, refreshed every 100 ms, with "中止", which sets the job's abort
// flag. While it exists the window it belongs to is kept from input.
#pragma once

#include <QDialog>

#include "foundation/ui/OwnerInputHold.h"
#include "ui/output/ArticleOutput.h"

class QLabel;
class QProgressBar;

namespace taruvo {

class COutEmlProgressDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 2011;
  static constexpr int kTextId = 20111;
  static constexpr int kBarId = 20112;

  // Shows itself at once.
  COutEmlProgressDialog(EMLOUTPUTJOB& job, QWidget* parent);

  // "出力しています(%d/%d)..." and the bar from the job.
  void Refresh();
  // "中止", Escape and closing the window.
  void reject() override;

 private:
  EMLOUTPUTJOB& m_job;
  OwnerInputHold m_hold;
  QLabel* m_text;
  QProgressBar* m_bar;
};

}  // namespace taruvo
