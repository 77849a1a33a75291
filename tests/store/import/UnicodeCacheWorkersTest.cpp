#include "store/import/CUCThread.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "codec/decode/CUnicodeCache.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "foundation/files/ByteScramble.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXMemFile.h"
#include "store/files/KillPoints.h"
#include "store/import/SpoolUnicodeCache.h"
#include "tests/support/KillInChild.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using namespace std::chrono_literals;

const std::string kLeading = "Type: Received-Mail;New\r\nMy-Account: me@example.jp\r\nPOP3-UIDL: u1\r\n\r\n";

std::string Mail(int i) {
  return "Message-ID: <m" + std::to_string(i) +
         "@example.jp>\r\nSubject: =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?= " + std::to_string(i) +
         "\r\nContent-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; "
         "charset=us-ascii\r\n\r\nplain " +
         std::to_string(i) + "\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>html " + std::to_string(i) +
         "</p>\r\n--b--\r\n";
}

std::unique_ptr<CXXFile> OpenSpool(const std::filesystem::path& path) {
  auto file = std::make_unique<CXXFile>(65536);
  EXPECT_TRUE(file->Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite));
  return file;
}

// The key the record of `mail` gets when built directly.
uint32_t KeyOf(const std::string& mail) {
  CXXMemFile source;
  source.Open("SOURCE");
  source.Write(mail.data(), static_cast<uint32_t>(mail.size()));
  CXXMemFile out;
  out.Open("OUT");
  uint32_t key = 0;
  EXPECT_TRUE(BuildUnicodeCache(source, 0, 0, mail.size(), out, &key));
  return key;
}

bool HasSoundSpoolCache(const std::filesystem::path& spool, const std::string& mail) {
  CXXFile cache(65536);
  if (!cache.Open(SpoolUnicodeCachePath(spool), CFileMode::modeRead, true)) return false;
  return IsSpoolUnicodeCacheFor(cache, mail.size(), KeyOf(mail));
}

TEST(SpoolUnicodeCacheTest, OnlyFinishedWholeMailsGetACache) {
  test::TempDir temp;
  const std::string fragment =
      "Message-ID: <f@x>\r\nContent-Type: message/partial; id=\"abc@x\"; number=1; total=2\r\n\r\npiece\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    SpoolCacheResult result;
  };
  const Case kCases[] = {
      {"finished", kLeading + Mail(1), SpoolCacheResult::Written},
      {"finished, lower case", "tYPE: Received-Mail\r\n\r\n" + Mail(2), SpoolCacheResult::Written},
      {"still being written", "$ype: Received-Mail\r\n\r\n" + Mail(3), SpoolCacheResult::Unfinished},
      {"empty", "", SpoolCacheResult::Unfinished},
      {"message/partial piece", kLeading + fragment, SpoolCacheResult::Fragment},
  };
  int number = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto spool = temp / ("00000000" + std::to_string(10 + number++) + ".ne$");
    test::WriteFileBytes(spool, c.bytes);
    auto file = OpenSpool(spool);
    EXPECT_EQ(WriteSpoolUnicodeCache(spool, *file), c.result);
    file.reset();
    EXPECT_EQ(std::filesystem::exists(SpoolUnicodeCachePath(spool)), c.result == SpoolCacheResult::Written);
    EXPECT_EQ(test::ReadFileBytes(spool), c.bytes);  // the spool file itself is never touched
  }
  const auto first = temp / "0000000010.ne$";
  EXPECT_TRUE(HasSoundSpoolCache(first, Mail(1)));
  // The import compares the length of the mail it stored: another one is refused.
  CXXFile cache(65536);
  ASSERT_TRUE(cache.Open(SpoolUnicodeCachePath(first), CFileMode::modeRead, true));
  EXPECT_FALSE(IsSpoolUnicodeCacheFor(cache, Mail(1).size() + 1, KeyOf(Mail(1))));
  EXPECT_FALSE(IsSpoolUnicodeCacheFor(cache, Mail(1).size(), KeyOf(Mail(1)) + 1));
}

TEST(SpoolUnicodeCacheTest, CacheCutAnywhereIsRefused) {
  test::TempDir temp;
  const auto spool = temp / "0000000001.ne$";
  test::WriteFileBytes(spool, kLeading + Mail(7));
  ASSERT_EQ(WriteSpoolUnicodeCache(spool, *OpenSpool(spool)), SpoolCacheResult::Written);
  CXXFile written(65536);
  ASSERT_TRUE(written.Open(SpoolUnicodeCachePath(spool), CFileMode::modeRead, true));
  std::string whole(written.GetLength(), '\0');
  ASSERT_EQ(written.Read(whole.data(), static_cast<uint32_t>(whole.size())), whole.size());
  const uint32_t key = KeyOf(Mail(7));
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    CXXMemFile cache;
    cache.Open("CUT");
    cache.Write(whole.data(), static_cast<uint32_t>(cut));
    EXPECT_EQ(IsSpoolUnicodeCacheFor(cache, Mail(7).size(), key), cut == whole.size()) << cut;
  }
}

// The stored file is exactly the head (0xB0B2, the mail's length) and the
// record the builder makes, every byte scrambled, and a stale file under the
// name is replaced.
TEST(SpoolUnicodeCacheTest, StoredBytesAreTheScrambledHeadAndRecord) {
  test::TempDir temp;
  const std::string mail = Mail(5);
  CXXMemFile source;
  source.Open("SOURCE");
  source.Write(mail.data(), static_cast<uint32_t>(mail.size()));
  CXXMemFile record;
  record.Open("RECORD");
  ASSERT_TRUE(BuildUnicodeCache(source, 0, 0, mail.size(), record));
  std::string plain = {'\xB2', '\xB0', 0, 0};  // the head's magic, little-endian
  for (int shift = 0; shift < 32; shift += 8) plain += static_cast<char>((mail.size() >> shift) & 0xFF);
  plain += record.GetContents();
  std::string expected = plain;
  for (char& c : expected) c = static_cast<char>(ScrambleByte(static_cast<uint8_t>(c)));
  struct Case {
    const char* name;
    const char* stale;  // bytes already under the cache's name, or null
  };
  const Case kCases[] = {
      {"a new file", nullptr},
      {"over a longer stale file", "x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto spool = temp / "0000000005.ne$";
    test::WriteFileBytes(spool, kLeading + mail);
    std::filesystem::remove(SpoolUnicodeCachePath(spool));
    if (c.stale != nullptr) test::WriteFileBytes(SpoolUnicodeCachePath(spool), std::string(100000, *c.stale));
    ASSERT_EQ(WriteSpoolUnicodeCache(spool, *OpenSpoolForCache(spool)), SpoolCacheResult::Written);
    EXPECT_EQ(test::ReadFileBytes(SpoolUnicodeCachePath(spool)), expected);
  }
}

// Base64 lines of "A" (zero bytes), at least `bytes` long.
std::string LargeBase64Body(size_t bytes) {
  const std::string line = std::string(76, 'A') + "\r\n";
  std::string body;
  body.reserve(bytes + line.size());
  while (body.size() < bytes) body += line;
  return body;
}

// A spool file larger than the read blocks many times over is read window
// by window; its cache is the same as for any other.
TEST(SpoolUnicodeCacheTest, ALargeSpoolFileGetsItsCacheFromDisk) {
  test::TempDir temp;
  const std::string mail = "Message-ID: <large@example.jp>\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
                           "--b\r\nContent-Type: text/plain\r\n\r\nsee the attachment\r\n--b\r\n"
                           "Content-Type: application/octet-stream; name=big.bin\r\n"
                           "Content-Transfer-Encoding: base64\r\n\r\n" +
                           LargeBase64Body(17 << 20) + "--b--\r\n";
  const auto spool = temp / "0000000001.ne$";
  test::WriteFileBytes(spool, kLeading + mail);
  ASSERT_EQ(WriteSpoolUnicodeCache(spool, *OpenSpoolForCache(spool)), SpoolCacheResult::Written);
  EXPECT_TRUE(HasSoundSpoolCache(spool, mail));
}

// A worker killed after building a cache but before the file is whole under
// its name leaves nothing the import would take; the next run writes it.
TEST(SpoolUnicodeCacheTest, AWorkerKilledWhileWritingLeavesNoCacheTheImportTakes) {
  test::TempDir temp;
  const auto spool = temp / "0000000001.ne$";
  test::WriteFileBytes(spool, kLeading + Mail(9));
  const int status = test::RunInChild([&] {
    test::ChooseKillStep(1);
    SetStoreKillPointHook(&test::KillAtChosenStep);
    (void)WriteSpoolUnicodeCache(spool, *OpenSpoolForCache(spool));
    return 0;
  });
  ASSERT_EQ(status, -SIGKILL) << "the kill point was never reached";
  EXPECT_FALSE(HasSoundSpoolCache(spool, Mail(9)));
  EXPECT_EQ(test::ReadFileBytes(spool), kLeading + Mail(9));
  ASSERT_EQ(WriteSpoolUnicodeCache(spool, *OpenSpoolForCache(spool)), SpoolCacheResult::Written);
  EXPECT_TRUE(HasSoundSpoolCache(spool, Mail(9)));
}

// A job function that holds every worker until released, counting jobs.
class Gate {
 public:
  void Job(CUCThreadQItem&) {
    std::unique_lock lock(m_mutex);
    ++m_started;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open; });
    ++m_done;
  }
  void Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  void WaitStarted(int count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_started >= count; });
  }
  int Done() {
    std::lock_guard lock(m_mutex);
    return m_done;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
  int m_started = 0;
  int m_done = 0;
};

// Jobs handed with their spool file open: at most eight such files wait.
TEST(CUCThreadTest, NinthWaitingJobBlocksItsProducerUntilAWorkerTakesOne) {
  test::TempDir temp;
  const auto spool = temp / "0000000001.ne$";
  test::WriteFileBytes(spool, kLeading + Mail(1));
  Gate gate;
  CUCThread pool([&](CUCThreadQItem& item) { gate.Job(item); });
  pool.Start(1);
  pool.Enqueue(spool, OpenSpool(spool));
  gate.WaitStarted(1);  // the one worker holds its job; now jobs can only wait
  for (int i = 0; i < CUCThread::kQueueBound; ++i) pool.Enqueue(spool, OpenSpool(spool));
  auto ninth = std::async(std::launch::async, [&] { pool.Enqueue(spool, OpenSpool(spool)); });
  EXPECT_EQ(ninth.wait_for(200ms), std::future_status::timeout);
  gate.Open();
  EXPECT_EQ(ninth.wait_for(60s), std::future_status::ready);
  pool.Stop();
  EXPECT_EQ(gate.Done(), 1 + CUCThread::kQueueBound + 1);
}

TEST(CUCThreadTest, StopFinishesEveryQueuedJobAndThenDropsNewOnes) {
  std::atomic<int> done = 0;
  CUCThread pool([&](CUCThreadQItem&) {
    std::this_thread::sleep_for(1ms);
    ++done;
  });
  pool.Start(3);
  EXPECT_EQ(pool.WorkerCount(), 3);
  for (int i = 0; i < 40; ++i) pool.Enqueue("job", nullptr);
  pool.Stop();
  EXPECT_EQ(done.load(), 40);
  pool.Enqueue("late", nullptr);  // after Stop: dropped, never run, never blocks
  pool.Stop();
  EXPECT_EQ(done.load(), 40);
}

TEST(CUCThreadTest, StopWithoutStartFinishesTheQueuedJobs) {
  for (const int queued : {0, 3, CUCThread::kQueueBound + 4}) {
    SCOPED_TRACE(queued);
    std::atomic<int> done = 0;
    auto stopped = std::async(std::launch::async, [&] {
      CUCThread pool([&](CUCThreadQItem&) { ++done; });
      for (int i = 0; i < queued; ++i) pool.Enqueue("job", nullptr);  // more than the bound: never waits
      pool.Stop();
      EXPECT_EQ(done.load(), queued);
      pool.Stop();  // again, and then the destructor: nothing more runs
    });
    ASSERT_EQ(stopped.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(done.load(), queued);
  }
  std::atomic<int> done = 0;
  {
    CUCThread pool([&](CUCThreadQItem&) { ++done; });
    pool.Enqueue("job", nullptr);
  }  // the destructor stops it the same way
  EXPECT_EQ(done.load(), 1);
}

TEST(CUCThreadTest, WorkerCountIsKeptBetweenOneAndEight) {
  for (const auto& [asked, started] : {std::pair(0, 1), std::pair(1, 1), std::pair(8, 8), std::pair(20, 8)}) {
    CUCThread pool([](CUCThreadQItem&) {});
    pool.Start(asked);
    EXPECT_EQ(pool.WorkerCount(), started) << asked;
  }
  CUCThread idle;
  idle.Start(4);
  idle.Stop();  // an empty queue: returns once the workers have ended
  EXPECT_EQ(idle.WorkerCount(), 0);
}

TEST(CUCThreadTest, WorkersWriteTheCacheOfEveryFinishedSpoolFile) {
  test::TempDir temp;
  constexpr int kFiles = 24;
  std::vector<std::filesystem::path> spools;
  for (int i = 0; i < kFiles; ++i) {
    spools.push_back(temp / ("00000001" + std::to_string(10 + i) + ".ne$"));
    // Every sixth file is still being written: its "$" must keep it from the workers.
    const std::string leading = i % 6 == 5 ? "$" + kLeading.substr(1) : kLeading;
    test::WriteFileBytes(spools.back(), leading + Mail(i));
  }
  {
    CUCThread pool;
    pool.Start(4);
    for (const auto& spool : spools) pool.Enqueue(spool, OpenSpool(spool));
    pool.Stop();
  }
  for (int i = 0; i < kFiles; ++i) {
    SCOPED_TRACE(i);
    if (i % 6 == 5) {
      EXPECT_FALSE(std::filesystem::exists(SpoolUnicodeCachePath(spools[i])));
    } else {
      EXPECT_TRUE(HasSoundSpoolCache(spools[i], Mail(i)));
    }
  }
}

// However many workers run, eight open files wait in all before the
// producer has to: with every worker busy, the ninth waiting job blocks.
TEST(CUCThreadTest, EightJobsWaitInAllWhateverTheWorkers) {
  test::TempDir temp;
  const auto spool = temp / "0000000001.ne$";
  test::WriteFileBytes(spool, kLeading + Mail(1));
  for (const int workers : {3, 8}) {
    SCOPED_TRACE(workers);
    Gate gate;
    CUCThread pool([&](CUCThreadQItem& item) { gate.Job(item); });
    pool.Start(workers);
    for (int i = 0; i < workers; ++i) pool.Enqueue(spool, OpenSpool(spool));
    gate.WaitStarted(workers);
    // A bound set too low would hold this filling producer: it fails, not hangs.
    auto filled = std::async(std::launch::async, [&] {
      for (int i = 0; i < CUCThread::kQueueBound; ++i) pool.Enqueue(spool, OpenSpool(spool));
    });
    if (filled.wait_for(60s) != std::future_status::ready) {
      ADD_FAILURE() << "the producer waited before the queue held its bound";
      gate.Open();  // so that the filling and the pool can end
      continue;
    }
    auto next = std::async(std::launch::async, [&] { pool.Enqueue(spool, OpenSpool(spool)); });
    EXPECT_EQ(next.wait_for(200ms), std::future_status::timeout);
    gate.Open();
    EXPECT_EQ(next.wait_for(60s), std::future_status::ready);
    pool.Stop();
    EXPECT_EQ(gate.Done(), workers + CUCThread::kQueueBound + 1);
  }
}

}  // namespace
}  // namespace taruvo
