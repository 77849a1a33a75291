// The fixture of tests that run the probe program as owner and later starts
// of one data folder, each test in its own runtime folder and record file.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {

// A program the build made (TARUVO_INSTANCE_PROBE, TARUVO_PROGRAM: paths
// relative to the test program's folder), as QProcess takes it.
inline QString BuiltProgramPath(const char* relativeToTestProgram) {
  return QString::fromStdString(test::BuiltProgram(relativeToTestProgram).string());
}

class InstanceProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_temp / "run");
    std::filesystem::permissions(m_temp / "run", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(m_folder / "sub");
  }
  void TearDown() override { StopOwners(); }

  void StopOwners() {
    for (QProcess* owner : m_owners) {
      owner->kill();
      owner->waitForFinished();
      delete owner;
    }
    m_owners.clear();
  }

  // `waitMs`: how long a later start waits for the owner (0: the program's own time).
  QProcessEnvironment Environment(const char* hold = "", int waitMs = 0) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((m_temp / "run").string()));
    environment.insert("TARUVO_PROBE_RECORD", QString::fromStdString(RecordFile().string()));
    environment.insert("TARUVO_PROBE_HOLD", hold);
    if (waitMs > 0) environment.insert("TARUVO_PROBE_WAIT_MS", QString::number(waitMs));
    return environment;
  }

  std::filesystem::path RecordFile() const { return m_temp / "record.txt"; }

  static QStringList Arguments(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return list;
  }

  // Starts the owner and waits until it listens.
  QProcess* StartOwner(const std::vector<std::string>& arguments, const char* hold = "") {
    auto* owner = new QProcess;
    m_owners.push_back(owner);
    owner->setProcessEnvironment(Environment(hold));
    owner->start(BuiltProgramPath(TARUVO_INSTANCE_PROBE), Arguments(arguments));
    const bool listening = test::WaitUntil([owner] { return owner->canReadLine() || owner->state() == QProcess::NotRunning; });
    EXPECT_TRUE(listening);
    EXPECT_EQ(owner->readLine().trimmed().toStdString(), "owner");
    return owner;
  }

  struct Second {
    std::string outcome;
    std::string message;
    int64_t milliseconds;  // the whole run, process start included
    int64_t handOverMilliseconds = -1;  // the hand-over alone, as the probe measured it
  };
  // Runs a later start to its end; `waitMs` as for Environment.
  Second RunSecond(const std::vector<std::string>& arguments, int waitMs = 0) {
    QProcess second;
    second.setProcessEnvironment(Environment("", waitMs));
    QElapsedTimer timer;
    timer.start();
    second.start(BuiltProgramPath(TARUVO_INSTANCE_PROBE), Arguments(arguments));
    EXPECT_TRUE(second.waitForFinished(15000 + waitMs));
    const std::string output = second.readAllStandardOutput().toStdString();
    const size_t newline = output.find('\n');
    Second result{output.substr(0, newline), newline == std::string::npos ? "" : output.substr(newline + 1),
                  timer.elapsed()};
    const std::string errors = second.readAllStandardError().toStdString();
    constexpr std::string_view kTook = "hand-over took ";
    if (const size_t at = errors.find(kTook); at != std::string::npos) {
      result.handOverMilliseconds = std::stoll(errors.substr(at + kTook.size()));
    }
    return result;
  }

  // The owner's record, once it has at least `lines` lines.
  std::vector<std::string> Record(size_t lines) const {
    std::vector<std::string> record;
    test::WaitUntil([&] {
      record.clear();
      std::ifstream in(RecordFile());
      for (std::string line; std::getline(in, line);) record.push_back(line);
      return record.size() >= lines;
    }, 5000);
    return record;
  }

  test::TempDir m_temp;
  std::filesystem::path m_folder = m_temp / "Mail Data";
  std::vector<QProcess*> m_owners;
};

}  // namespace taruvo
