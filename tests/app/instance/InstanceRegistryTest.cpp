// Two real processes on one data folder: the owner (the probe program) and
// later starts that hand their requests to it over the instance socket.
#include "app/instance/InstanceRegistry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QProcess>

#include <chrono>
#include <fstream>
#include <sstream>

#include "appcore/instance/FolderIdentity.h"
#include "appcore/startup/AppContext.h"
#include "platform/text/WideText.h"
#include "tests/app/instance/InstanceProbeFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

using InstanceRegistryTest = InstanceProbeTest;

TEST_F(InstanceRegistryTest, MailtoReachesTheOwnerUnderEverySpelling) {
  StartOwner({m_folder.string()});
  std::filesystem::create_directory_symlink(m_folder, m_temp / "link");
  const std::string spellings[] = {m_folder.string(), m_folder.string() + "/", (m_temp / "link").string(),
                                   (m_folder / "sub" / "..").string()};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const Second second = RunSecond({spelling, "-S", "mailto:a@b?subject=" + spelling});
    EXPECT_EQ(second.outcome, "taken");
    EXPECT_EQ(second.message, "");
  }
  const auto record = Record(8);
  ASSERT_EQ(record.size(), 8u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(record[2 * i], "raise");
    EXPECT_EQ(record[2 * i + 1], "mailto a@b?subject=" + spellings[i]);
  }

  // A 1,023-character URL arrives cut to 1,022; a plain start only raises.
  const std::string text(1023, 'u');
  EXPECT_EQ(RunSecond({m_folder.string(), "-S", "mailto:" + text}).outcome, "taken");
  EXPECT_EQ(RunSecond({m_folder.string()}).outcome, "taken");
  const auto more = Record(11);
  ASSERT_EQ(more.size(), 11u);
  EXPECT_EQ(more[9], "mailto " + text.substr(0, 1022));
  EXPECT_EQ(more[10], "raise");
}

TEST_F(InstanceRegistryTest, OwnerTakesItsOwnRequestsLikeHandedOverOnes) {
  StartOwner({m_folder.string(), "-S", "mailto:self@x"});
  EXPECT_EQ(Record(1), std::vector<std::string>{"mailto self@x"});

  // -A on the first start does not go through the slots: it waits for the
  // owner's first idle pass (code 8). -S and -A together give the mailto.
  StopOwners();
  std::filesystem::remove(RecordFile());
  StartOwner({m_folder.string(), "-AMC", "-S", "mailto:both@x"});
  EXPECT_EQ(Record(1), (std::vector<std::string>{"mailto both@x"}));
}

TEST_F(InstanceRegistryTest, BusyAtOnceAndTimeOutAfterThreeSeconds) {
  StartOwner({m_folder.string()}, "idle");
  // With the program's own wait a request left waiting in its slot times
  // out after three seconds (the hand-over's own time: the process start is
  // not counted) and is withdrawn.
  constexpr int kLongWaitMs = 60000;
  const Second waited = RunSecond({m_folder.string(), "-S", "mailto:first@x"});
  EXPECT_EQ(waited.outcome, "timeout");
  EXPECT_EQ(waited.message, Utf16ToUtf8(kMailtoBusyMessage));
  EXPECT_GE(waited.handOverMilliseconds, kRequestWaitMilliseconds);
  EXPECT_LT(waited.handOverMilliseconds, kLongWaitMs);
  const size_t arrived = Record(1).size();

  // A request waits in its slot; a second one meanwhile is busy at once.
  // Both would wait a minute for the owner: a busy answer within that
  // minute came without the wait, however slowly a loaded machine starts
  // the processes or passes the answer on.
  QProcess holder;
  holder.setProcessEnvironment(Environment("", kLongWaitMs));
  holder.start(BuiltProgramPath(TARUVO_INSTANCE_PROBE), Arguments({m_folder.string(), "-S", "mailto:second@x"}));
  ASSERT_TRUE(test::WaitUntil([&] { return Record(arrived + 1).size() > arrived; }));
  const Second busy = RunSecond({m_folder.string(), "-S", "mailto:third@x"}, kLongWaitMs);
  EXPECT_EQ(busy.outcome, "busy");
  EXPECT_EQ(busy.message, Utf16ToUtf8(kMailtoBusyMessage));
  EXPECT_GE(busy.handOverMilliseconds, 0);
  EXPECT_LT(busy.handOverMilliseconds, kLongWaitMs);
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(30000));

  // An access during an access: the same wait, the access message.
  StopOwners();
  StartOwner({m_folder.string()}, "access");
  const Second access = RunSecond({m_folder.string(), "-AC"});
  EXPECT_EQ(access.outcome, "timeout");
  EXPECT_EQ(access.message, Utf16ToUtf8(kAccessBusyMessage));
  EXPECT_GE(access.handOverMilliseconds, kRequestWaitMilliseconds);
  EXPECT_LT(access.handOverMilliseconds, kLongWaitMs);
  // Nothing was taken: the withdrawn requests are gone from the slots.
  for (const std::string& line : Record(1)) EXPECT_EQ(line, "raise");
}

TEST_F(InstanceRegistryTest, AccessOptionsArriveInTheirMeaning) {
  StartOwner({m_folder.string()});
  EXPECT_EQ(RunSecond({m_folder.string(), "-AC"}).outcome, "taken");
  EXPECT_EQ(RunSecond({m_folder.string(), "-amqt"}).outcome, "taken");
  const auto record = Record(4);
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(record[1], "access T0 M1 R1 U1 C0 Q0");
  EXPECT_EQ(record[3], "access T1 M0 R1 U1 C1 Q1");
}

// A later start's bad option waits for the end of a start-up that the later
// start never reaches: a taken request shows nothing, a refused one only the
// busy message; the request is handed over all the same.
TEST_F(InstanceRegistryTest, ALaterStartShowsOnlyWhatBecameOfItsRequest) {
  StartOwner({m_folder.string()});
  const Second second = RunSecond({m_folder.string(), "-Z", "-S", "mailto:a@b"});
  EXPECT_EQ(second.outcome, "taken");
  EXPECT_EQ(second.message, "");
  const auto record = Record(2);
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[1], "mailto a@b");

  StopOwners();
  StartOwner({m_folder.string()}, "access");
  const Second busy = RunSecond({m_folder.string(), "-Z", "-AC"});
  EXPECT_EQ(busy.outcome, "timeout");
  EXPECT_EQ(busy.message, Utf16ToUtf8(kAccessBusyMessage));
}

TEST_F(InstanceRegistryTest, KilledOwnerLeavesNoLockBehind) {
  QProcess* owner = StartOwner({m_folder.string()});
  kill(static_cast<pid_t>(owner->processId()), SIGKILL);
  ASSERT_TRUE(owner->waitForFinished(5000));
  // The socket file is still there, but the lock went with the process.
  QProcess* next = StartOwner({m_folder.string() + "/"});
  EXPECT_EQ(next->state(), QProcess::Running);
  EXPECT_EQ(RunSecond({m_folder.string(), "-S", "mailto:after@x"}).outcome, "taken");
  EXPECT_EQ(Record(2).back(), "mailto after@x");
}

TEST_F(InstanceRegistryTest, GarbageNeverCrashesOrBlocksTheOwner) {
  QProcess* owner = StartOwner({m_folder.string()});
  const std::filesystem::path socketFile =
      InstancePathsFor(m_temp / "run", DataFolderDigest(CanonicalFolder(m_folder))).socketFile;
  auto send = [&](const std::string& bytes) {
    auto* socket = new QLocalSocket;
    socket->connectToServer(QString::fromStdString(socketFile.string()));
    EXPECT_TRUE(socket->waitForConnected(2000));
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->waitForBytesWritten(2000);
    return socket;
  };
  // A length beyond the bound is refused from the header alone.
  std::string oversized = EncodeInstanceRequest({InstanceRequestKind::kMailto, std::u16string(kMaxMailtoUnits, u'x'), {}});
  oversized[6] = '\xFF';
  oversized[7] = '\x7F';
  std::vector<QLocalSocket*> sockets = {
      send("GET / HTTP/1.0\r\n\r\n"), send(oversized + std::string(70000, 'x')),
      send(EncodeInstanceRequest({InstanceRequestKind::kMailto, u"cut", {}}).substr(0, 9)),  // truncated, left open
      send(std::string(20, '\0')), send(EncodeInstanceRequest({}) + "trailing")};
  // The truncated sender still hangs on; others are served meanwhile.
  EXPECT_EQ(RunSecond({m_folder.string(), "-S", "mailto:still@x"}).outcome, "taken");
  EXPECT_EQ(owner->state(), QProcess::Running);
  EXPECT_EQ(Record(2).back(), "mailto still@x");
  std::string errors;
  EXPECT_TRUE(test::WaitUntil([&] {
    errors += owner->readAllStandardError().toStdString();
    return errors.find("malformed") != std::string::npos && errors.find("after its request") != std::string::npos;
  }, 5000)) << errors;
  for (QLocalSocket* socket : sockets) delete socket;
}

TEST_F(InstanceRegistryTest, AnotherUserIsRefused) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv to run a process as another user";
  }
  QProcess* owner = StartOwner({m_folder.string()});
  const std::filesystem::path socketFile =
      InstancePathsFor(m_temp / "run", DataFolderDigest(CanonicalFolder(m_folder))).socketFile;
  // Open the way on purpose, so that only the peer check stands between.
  for (const auto& path : {m_temp.Path(), m_temp / "run"}) {
    std::filesystem::permissions(path, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  }
  std::filesystem::permissions(socketFile, std::filesystem::perms::all);
  QProcess other;
  const std::string message = EncodeInstanceRequest({InstanceRequestKind::kMailto, u"other@x", {}});
  other.start("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                                   "import socket,sys\n"
                                   "s=socket.socket(socket.AF_UNIX)\n"
                                   "s.connect(sys.argv[1])\n"
                                   "s.settimeout(5)\n"
                                   "try:\n s.sendall(bytes.fromhex(sys.argv[2]))\n r=s.recv(1)\n"
                                   "except (ConnectionResetError, BrokenPipeError):\n r=b''\n"
                                   "print('answer', r)\n",
                                   QString::fromStdString(socketFile.string()),
                                   QByteArray::fromStdString(message).toHex()});
  ASSERT_TRUE(other.waitForFinished(10000));
  EXPECT_EQ(other.readAllStandardOutput().toStdString(), "answer b''\n");
  EXPECT_TRUE(test::WaitUntil([&] {
    return owner->readAllStandardError().toStdString().find("refused a request from user id 65534") != std::string::npos;
  }, 5000));
  EXPECT_TRUE(Record(0).empty());
}

#ifdef TARUVO_PROGRAM
TEST_F(InstanceRegistryTest, TheProgramHandsMailtoToItsRunningInstance) {
  {
    // A folder used before: no first-run dialogs.
    AppContext context(m_folder, nullptr);
    (void)context.LoadSettingsAtStartup();
    ASSERT_TRUE(context.SaveSettingsNow());
  }
  QProcess owner;
  QProcessEnvironment environment = Environment();
  environment.insert("HOME", QString::fromStdString(m_temp.Path().string()));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  owner.setProcessEnvironment(environment);
  owner.start(BuiltProgramPath(TARUVO_PROGRAM), Arguments({"-N", m_folder.string()}));
  const std::filesystem::path socketFile =
      InstancePathsFor(m_temp / "run", DataFolderDigest(CanonicalFolder(m_folder))).socketFile;
  ASSERT_TRUE(test::WaitUntil([&] { return std::filesystem::exists(socketFile); }, 20000));

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(BuiltProgramPath(TARUVO_PROGRAM), Arguments({m_folder.string() + "/", "-S", "mailto:a@b?subject=x&bcc=c@d"}));
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  std::string errors;
  EXPECT_TRUE(test::WaitUntil([&] {
    errors += owner.readAllStandardError().toStdString();
    // The running instance took the request into its send dialog; its log
    // line names no address or subject of the user's.
    return errors.find("a mailto request opened the send dialog") != std::string::npos &&
           errors.find("a@b") == std::string::npos;
  }, 10000)) << errors;
  owner.kill();
  owner.waitForFinished();
}
#endif

}  // namespace
}  // namespace taruvo
