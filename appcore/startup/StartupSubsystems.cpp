// The start-up steps of a run without the program's windows: nothing to
// convert, show or watch; only the control center has a window record.
#include "appcore/startup/StartupSubsystems.h"

namespace taruvo {

namespace {

class ControlCenterRecordOnly final : public WorkspaceWindowLookup {
 public:
  const WorkspaceWindowState* Find(uint32_t id) const override { return id == kControlCenterId ? &m_state : nullptr; }

 private:
  WorkspaceWindowState m_state;
};

class NoStartupSubsystems final : public StartupSubsystems {
 public:
  void ConvertOldLogs() override {}
  bool RebuildUnicodeCaches() override { return true; }
  void CreateControlCenterBar() override {}
  void CreateStatusWindow() override {}
  const WorkspaceWindowLookup& WindowRecords() override { return m_records; }
  bool OpenWindow(uint32_t) override { return false; }
  void ResumeDraftsLeftOpen(bool) override {}
  void StartUploadWatcher(IdleFlags&) override {}
  void StopUploadWatcher() override {}

 private:
  ControlCenterRecordOnly m_records;
};

}  // namespace

std::unique_ptr<StartupSubsystems> MakeNoStartupSubsystems() { return std::make_unique<NoStartupSubsystems>(); }

}  // namespace taruvo
