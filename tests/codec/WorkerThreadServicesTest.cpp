// Many worker threads reach every process-wide service while the
// user-interface loop runs: no data race (run it under ThreadSanitizer with
// TARUVO_TSAN) and nothing shown anywhere but on the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "codec/decode/DecoderTempFiles.h"
#include "codec/textfile/CharsetChooser.h"
#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CXXFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/services/ProgressSink.h"
#include "platform/services/TextMeasurer.h"
#include "platform/services/UiPost.h"
#include "platform/services/UserPrompt.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ScriptedUiLoop.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Eight workers of 50 rounds make 400 rounds, and the exact counts at the end of the test rest on
// that product: 400 messages and 400 new files, with 50 temporary files for each worker.
constexpr int kWorkers = 8;
constexpr int kRounds = 50;

// Each service below counts the calls that reached it off the user-interface
// thread; the count must stay zero where only that thread may be reached.
class UiOnlySink final : public ProgressSink {
 public:
  std::u16string StatusText() override { Check(); return m_text; }
  void SetStatusText(std::u16string_view text) override { Check(); m_text = text; ++m_texts; }
  void BeginWait() override { Check(); ++m_depth; }
  void EndWait() override { Check(); --m_depth; }
  bool CancelRequested() override { return m_cancel.load(); }  // any thread

  void Check() { if (!IsUiThread()) ++m_offUiThread; }
  // These three have no lock on purpose. They are sound only while the calls stay on the
  // user-interface thread, so a call from a worker would raise the counter and also be a data race
  // that ThreadSanitizer can report.
  std::u16string m_text;
  int m_texts = 0;
  int m_depth = 0;
  // Atomic because a wrong call would come from several workers at once.
  std::atomic<int> m_offUiThread{0};
  // Atomic because workers read it through CancelRequested while the loop's condition sets it.
  std::atomic<bool> m_cancel{false};
};

// Both questions get a real answer here, so a wrong call shows in one of two ways: on a worker it
// raises m_offUiThread, and if its answer found a way back to the worker it would raise
// choicesMade.
class UiOnlyChooser final : public CharsetChooser {
 public:
  std::optional<CharsetAnswer> AskCharset(const CharsetQuestion&) override {
    if (!IsUiThread()) ++m_offUiThread;
    return CharsetAnswer{932, kTextUtf16LE};
  }
  std::optional<std::filesystem::path> ChooseTextFile(const std::filesystem::path&) override {
    if (!IsUiThread()) ++m_offUiThread;
    return std::filesystem::path("/picked");
  }
  std::atomic<int> m_offUiThread{0};
};

// Stateless, so it may serve many threads at once as the contract asks.
class DoubleCellMeasurer final : public TextMeasurer {
 public:
  int32_t ZeroWidth() const override { return 2; }
  bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const override {
    ends.resize(text.size());
    // Each UTF-16 unit is as wide as a zero, so 日本語 ends at 2, 4 and 6, which with a zero of 2
    // gives the three columns WorkOneRound expects.
    for (size_t i = 0; i < text.size(); ++i) ends[i] = static_cast<int32_t>(2 * (i + 1));
    return true;
  }
};

// Workers call this directly, not through the loop, hence the atomic count. The file itself still
// comes from the base class.
class CountingIo final : public GenerationIo {
 public:
  std::unique_ptr<CXXFile> NewFile() override { ++m_files; return GenerationIo::NewFile(); }
  std::atomic<int> m_files{0};
};

// One record belongs to one worker, which alone writes it until the test has joined the threads,
// so plain integers are enough.
struct WorkerRecord {
  int questionsAnswered = 0;
  int choicesMade = 0;
  int tempFiles = 0;
  int badWidths = 0;
};

void WorkOneRound(int worker, int round, const std::filesystem::path& folder, WorkerRecord& record) {
  CurrentPrompt().Message(u"worker", UserPrompt::Kind::Information);
  // The next question is asked only when the one before gave false, so the expected run goes
  // through all three, and a single yes is enough to raise the count.
  if (CurrentPrompt().YesNo(u"?", true) || CurrentPrompt().OkCancel(u"?") ||
      CurrentPrompt().SharingViolation(u"/x", u"")) {
    ++record.questionsAnswered;
  }
  {
    // The block destroys the display inside the round, so a wait it began is also ended; the test
    // later wants m_depth back at zero.
    CProgressionDisplay display(u"受信中", 100, 1, true);
    display.SetPos(round);
  }
  CurrentProgressSink().SetStatusText(u"step");
  (void)CurrentProgressSink().CancelRequested();

  if (MeasureTextColumns(u"日本語") != 3) ++record.badWidths;

  const std::string sample = "text";
  if (CurrentCharsetChooser().AskCharset({sample, -1, true})) ++record.choicesMade;
  if (CurrentCharsetChooser().ChooseTextFile(folder)) ++record.choicesMade;

  std::unique_ptr<CXXFile> file = CurrentGenerationIo().NewFile();
  // A missing file or a failed folder sync is counted with the bad widths, so the one check for
  // zero covers these too.
  if (file == nullptr || !CurrentGenerationIo().SyncFolder(folder)) ++record.badWidths;

  if (auto temp = CreateDecoderTempFile("w" + std::to_string(worker) + "-")) {
    ++record.tempFiles;
    std::filesystem::remove(*temp);
  }
}

TEST(WorkerThreadServices, EveryServiceIsSafeFromWorkersAndShowsNothingOffTheUiThread) {
  test::TempDir dir;
  test::ScriptedUiLoop loop;
  test::ScriptedPrompt prompt;
  // Three yes answers for each round, 1200 in all, stand ready so that a question which did reach
  // the prompt would be answered and show up in questionsAnswered.
  for (int i = 0; i < kWorkers * kRounds * 3; ++i) prompt.Answer(true);
  UiOnlySink sink;
  UiOnlyChooser chooser;
  DoubleCellMeasurer measurer;
  CountingIo io;
  ProgressSink* previousSink = SetCurrentProgressSink(&sink);
  CharsetChooser* previousChooser = SetCurrentCharsetChooser(&chooser);
  const TextMeasurer* previousMeasurer = SetReferenceTextMeasurer(&measurer);
  GenerationIo* previousIo = SetGenerationIo(&io);
  const std::filesystem::path previousTemp = DecoderTempFolder();
  SetDecoderTempFolder(dir / "temp0");

  std::atomic<int> finished{0};
  // Sized before the first thread starts and never resized, so the references the workers hold
  // stay valid.
  std::vector<WorkerRecord> records(kWorkers);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    // The worker number is captured by value because the loop variable moves on while the threads
    // start.
    workers.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) WorkOneRound(w, round, dir.Path(), records[w]);
      ++finished;
    });
  }
  // The loop runs while the workers post; halfway the user cancels and the
  // application moves the temporary folder.
  ASSERT_TRUE(loop.RunUntil([&] {
    // The cancel flag also keeps this step from running twice. Workers that are still busy may see
    // the temporary folder change between two of their files, and their count must still reach 50.
    if (finished >= kWorkers / 2 && !sink.m_cancel) {
      sink.m_cancel = true;
      SetDecoderTempFolder(dir / "temp1");
    }
    return finished == kWorkers;
  }));
  for (std::thread& t : workers) t.join();
  // A worker can post its last call and finish before the loop has run it. The queue is emptied
  // here so that the sink and the prompt have received everything before their counts are read.
  loop.RunPending();
  bool cancelSeen = false;
  // Asked on a thread of its own, since the point is what a thread other than the user-interface
  // thread sees.
  std::thread([&] { cancelSeen = CurrentProgressSink().CancelRequested(); }).join();
  EXPECT_TRUE(cancelSeen) << "the cancel flag reaches a worker";

  for (const WorkerRecord& r : records) {
    EXPECT_EQ(r.questionsAnswered, 0) << "a worker never gets an answer from the user";
    EXPECT_EQ(r.choicesMade, 0) << "a worker never sees the charset dialog";
    EXPECT_EQ(r.tempFiles, kRounds);
    EXPECT_EQ(r.badWidths, 0);
  }
  EXPECT_EQ(sink.m_offUiThread, 0);
  EXPECT_EQ(chooser.m_offUiThread, 0);
  EXPECT_EQ(sink.m_depth, 0) << "every posted wait cursor was ended";
  // A lower bound: every round sets one text itself, and the progress display may add others.
  EXPECT_GE(sink.m_texts, kWorkers * kRounds);
  EXPECT_EQ(io.m_files, kWorkers * kRounds);
  ASSERT_EQ(prompt.History().size(), size_t{kWorkers * kRounds}) << "every message arrives, no question";
  for (const auto& asked : prompt.History()) {
    EXPECT_EQ(asked.kind, "message");
    EXPECT_TRUE(asked.onUiThread);
  }

  // The installed services are locals of this test, so the earlier ones must be back in place
  // before it returns, or the process-wide pointers would dangle.
  SetDecoderTempFolder(previousTemp);
  SetGenerationIo(previousIo);
  SetReferenceTextMeasurer(previousMeasurer);
  SetCurrentCharsetChooser(previousChooser);
  SetCurrentProgressSink(previousSink);
}

}  // namespace
}  // namespace taruvo
