// Dialog 500 "ファイル保守": what the file maintenance does beyond the scan
// of every room (auto-delete, freeing space, the cache check and its
// re-creation, new marks again from a chosen moment), with the moment's six
// fields. Every box starts unticked; OK checks the moment.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

#include "migrate/FileMaintenance.h"

class QCheckBox;
class QLineEdit;

namespace taruvo {

class CFileMaintainDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 500;
  // Controls (their resource ids are this program's own).
  static constexpr int kAutoDeleteId = 5001;
  static constexpr int kFreeSpaceId = 5002;
  static constexpr int kCheckCacheId = 5003;
  static constexpr int kRecreateCacheId = 5004;
  static constexpr int kNewSinceId = 5005;
  static constexpr int kYearId = 5010;  // then month, day, hour, minute, second

  // clearNew: the boundary the date fields start from; now: the clock OK
  // checks against.
  CFileMaintainDialog(int64_t clearNew, std::function<int64_t()> now, QWidget* parent);

  // What was chosen (valid after OK).
  const FileMaintenanceChoice& Choice() const { return m_choice; }

  void accept() override;

 signals:
  void helpRequested();

 private:
  void FollowBoxes();

  std::function<int64_t()> m_now;
  QCheckBox* m_autoDelete;
  QCheckBox* m_freeSpace;
  QCheckBox* m_checkCache;
  QCheckBox* m_recreateCache;
  QCheckBox* m_newSince;
  QLineEdit* m_date[6] = {};
  FileMaintenanceChoice m_choice;
};

}  // namespace taruvo
