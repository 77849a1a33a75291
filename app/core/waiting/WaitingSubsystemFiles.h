// Stands in for the files of a subsystem not built yet at start-up and in
// SaveAll: loads and saves nothing and keeps a record of each call, so the
// order of start-up and SaveAll runs (and is tested) before they exist.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "app/core/datafiles/SubsystemFiles.h"
#include "foundation/WaitingNotice.h"

namespace taruvo {

class WaitingSubsystemFiles final : public SubsystemFiles {
 public:
  WaitingSubsystemFiles(std::string fileName, SubsystemCallLog& log) : m_fileName(std::move(fileName)), m_log(log) {}
  std::string_view FileName() const override { return m_fileName; }
  void Load() override { Record("load "); }
  bool Save() override {
    Record("save ");
    return true;
  }
  void RelocatePaths(std::u16string_view, std::u16string_view) override { Record("relocate "); }

 private:
  void Record(const char* call) {
    NoteWaitingUse("WaitingSubsystemFiles");
    m_log.push_back(call + m_fileName);
  }

  std::string m_fileName;
  SubsystemCallLog& m_log;
};

}  // namespace taruvo
