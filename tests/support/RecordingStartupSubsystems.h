// The start-up and exit steps for tests of start-up alone (the conversions
// of older data, the autopilot status window, reopening the last run's
// windows, drafts left open in the built-in editor and the UPLOAD/ watcher):
// records every call and does nothing else.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "appcore/startup/StartupSubsystems.h"

namespace taruvo::test {

class RecordingStartupSubsystems final : public StartupSubsystems {
 public:
  void ConvertOldLogs() override { Record("convert old logs"); }
  bool RebuildUnicodeCaches() override {
    Record("rebuild unicode caches");
    return rebuildCompletes;
  }
  void CreateControlCenterBar() override { Record("control center bar"); }
  void CreateStatusWindow() override { Record("status window"); }
  const WorkspaceWindowLookup& WindowRecords() override { return records; }
  bool OpenWindow(uint32_t id) override {
    Record(id == kControlCenterId ? "open control center" : "open room " + std::to_string(id));
    return id == kControlCenterId || !unopenedRooms.contains(id);
  }
  // Rooms whose window does not open (the room's files cannot be read).
  std::set<uint32_t> unopenedRooms;
  void ResumeDraftsLeftOpen(bool useExternalEditor) override {
    Record(useExternalEditor ? "drafts (external editor)" : "drafts");
  }
  void StartUploadWatcher(IdleFlags&) override { Record("start upload watcher"); }
  void StopUploadWatcher() override { Record("stop upload watcher"); }

  // Records keyed by id; the control center's to begin with.
  class Records final : public WorkspaceWindowLookup {
   public:
    Records() { known.emplace_back(kControlCenterId, WorkspaceWindowState{}); }
    const WorkspaceWindowState* Find(uint32_t id) const override {
      for (const auto& [recordId, state] : known) {
        if (recordId == id) return &state;
      }
      return nullptr;
    }
    std::vector<std::pair<uint32_t, WorkspaceWindowState>> known;
  };

  Records records;
  bool rebuildCompletes = true;
  std::vector<std::string> calls;

 private:
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace taruvo::test
