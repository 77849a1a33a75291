// A data file no part of this run owns (TIMER.DAT when nothing keeps the
// timer, as in tests of start-up alone): loads and saves nothing, and notes
// each call in the application's log, so that a test sees which files no
// real part took.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "appcore/datafiles/SubsystemFiles.h"

namespace taruvo {

class UnownedFiles final : public SubsystemFiles {
 public:
  UnownedFiles(std::string fileName, SubsystemCallLog& log) : m_fileName(std::move(fileName)), m_log(log) {}
  std::string_view FileName() const override { return m_fileName; }
  void Load() override { m_log.push_back("load " + m_fileName); }
  bool Save() override {
    m_log.push_back("save " + m_fileName);
    return true;
  }
  void RelocatePaths(std::u16string_view, std::u16string_view) override { m_log.push_back("relocate " + m_fileName); }

 private:
  std::string m_fileName;
  SubsystemCallLog& m_log;
};

}  // namespace taruvo
