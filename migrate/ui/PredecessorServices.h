// What the program installs of the migration subsystem, for its lifetime:
// the decoder of the predecessor's stored articles and the dialogs of its
// log readers; and the start-up conversion of older data.
#pragma once

#include <functional>
#include <span>

#include "migrate/PredecessorMailDecoders.h"
#include "migrate/ui/QtOldLogQuestions.h"

class QWidget;

namespace taruvo {

class CRoomInfo;
class OldMailDecoderSource;

class PredecessorServices {
 public:
  // parent: the main window (asked each time; null before it exists).
  explicit PredecessorServices(std::function<QWidget*()> parent);
  ~PredecessorServices();
  PredecessorServices(const PredecessorServices&) = delete;
  PredecessorServices& operator=(const PredecessorServices&) = delete;

  // Data of a version older than 0.80: every room is opened once, in the
  // order given, with the scanning dialog "旧版ログファイルを変換中...",
  // which converts the old indexes as the rooms load. afterRooms runs after
  // the rooms (the server lists are tidied there). What the stores tell is
  // shown.
  void ConvertOldLogs(std::span<CRoomInfo* const> rooms, std::function<void()> afterRooms);
  // Data of a version older than 2.00, or a check broken off at the last
  // start: the rooms' Unicode caches are checked and the missing records
  // written, with the cache dialog and its note. False when the user
  // stopped it (the next start goes on).
  [[nodiscard]] bool RebuildUnicodeCaches(std::span<CRoomInfo* const> rooms);

 private:
  std::function<QWidget*()> m_parent;
  PredecessorMailDecoders m_decoders;
  QtOldLogQuestions m_questions;
  OldMailDecoderSource* m_previousDecoders = nullptr;
  OldLogQuestions* m_previousQuestions = nullptr;
};

}  // namespace taruvo
