// Dialog 187 "Uキャッシュ", modeless: the Unicode-cache check and
// re-creation over the rooms, with its counters, the room at work, the
// compaction bar and "中止". While it exists its parent window is disabled.
#pragma once

#include <QDialog>

#include "foundation/ui/OwnerInputHold.h"
#include "migrate/CacheRebuild.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace taruvo {

class CCreatingUnicodeCacheDialog : public QDialog, public CacheRebuildProgress {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 187;
  // Controls (their resource ids are this program's own).
  static constexpr int kCheckedId = 1871;
  static constexpr int kWithoutCacheId = 1872;
  static constexpr int kBrokenId = 1873;
  static constexpr int kNotMimeId = 1874;
  static constexpr int kCreateBarId = 1875;
  static constexpr int kCreateCountId = 1876;
  static constexpr int kRoomNameId = 1877;
  static constexpr int kSpaceBarId = 1878;
  static constexpr int kNoteId = 1879;

  // showNote: the explanation that the work may be stopped and goes on at
  // the next start. Shows itself.
  CCreatingUnicodeCacheDialog(bool showNote, QWidget* parent);

  void SetPhase(Phase phase) override;
  void SetRoomName(std::optional<std::u16string_view> name) override;
  void UpdateCounters() override;
  void AddProgress(uint64_t bytes) override;
  void BeginSpaceRelease(uint64_t totalBytes) override;
  void EndSpaceRelease() override;
  void PumpEvents() override;

  // "中止", Escape and closing the window only ask the work to stop.
  void reject() override { cancel = true; }

 private:
  void ShowCounters();

  OwnerInputHold m_hold;
  Phase m_phase = Phase::Checking;
  QLabel* m_state = nullptr;
  QLineEdit* m_counts[4] = {};
  QLabel* m_createLine = nullptr;
  QProgressBar* m_createBar = nullptr;
  QLineEdit* m_createCount = nullptr;
  QLabel* m_roomLabel = nullptr;
  QLineEdit* m_room = nullptr;
  QLabel* m_spaceLabel = nullptr;
  QProgressBar* m_spaceBar = nullptr;
  uint64_t m_spaceTotal = 0;
  uint64_t m_spaceDone = 0;
  uint32_t m_progressCalls = 0;
};

}  // namespace taruvo
