// Which generation is read first, and commits stopped after every step that
// touches the disk: some generation must always read back whole, with the
// old or the new content.
#include "foundation/settings/GenerationFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <new>

#include "foundation/settings/GenerationFrames.h"
#include "platform/files/FileHandle.h"
#include "tests/foundation/settings/GenerationFixtures.h"
#include "tests/support/CrashingGenerationIo.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::CrashingGenerationIo;
using test::SimulatedCrash;
using test::TempDir;

TEST(GenerationFilesTest, GenerationPaths) {
  EXPECT_EQ(GenerationPath("/data/SETTING.DAT", 0), "/data/SETTING.DAT0");
  EXPECT_EQ(GenerationPath("/data/WHOSWHO.DAB", 1), "/data/WHOSWHO.DAB1");
}

TEST(GenerationFilesTest, NewestFirstAndTies) {
  struct Case { const char* name; int64_t time0; int64_t time1; const char* first; };
  constexpr Case cases[] = {
      {"generation 0 newer", 1'700'000'001, 1'700'000'000, "F0"},
      {"generation 1 newer", 1'700'000'000, 1'700'000'001, "F1"},
      {"equal times", 1'700'000'000, 1'700'000'000, "F1"},
      {"one second apart", 1'700'000'001, 1'700'000'000, "F0"},
      {"only generation 0", 1'700'000'000, -1, "F0"},
      {"only generation 1", -1, 1'700'000'000, "F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.time0 >= 0) {
      test::WriteFileBytes(dir / "F0", "0");
      test::SetFileSeconds(dir / "F0", c.time0);
    }
    if (c.time1 >= 0) {
      test::WriteFileBytes(dir / "F1", "1");
      test::SetFileSeconds(dir / "F1", c.time1);
    }
    const std::vector<std::filesystem::path> order = GenerationsNewestFirst(dir / "F");
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front().filename(), c.first);
    EXPECT_EQ(order.size(), (c.time0 >= 0) + (c.time1 >= 0));
  }
}

TEST(GenerationFilesTest, LoadNewestSkipsWhatCannotBeOpened) {
  test::ScriptedPrompt prompt;
  TempDir dir;
  test::WriteFileBytes(dir / "F0", "good");
  test::WriteFileBytes(dir / "F1", "good");
  test::SetFileSeconds(dir / "F0", 1'700'000'000);
  test::SetFileSeconds(dir / "F1", 1'700'000'001);
  // Another open holds generation 1 and shares nothing; the user gives up.
  FileHandle holder;
  ASSERT_TRUE(holder.Open(dir / "F1", FileHandle::Access::ReadWrite, FileHandle::kDenyAll,
                          FileHandle::Creation::OpenExisting));
  std::vector<std::string> seen;
  const NewestGeneration newest = LoadNewestGeneration(dir / "F", [&](std::string_view bytes) {
    seen.emplace_back(bytes);
    return true;
  });
  EXPECT_TRUE(newest.loaded);
  EXPECT_FALSE(newest.anyDamaged);
  EXPECT_EQ(newest.path.filename(), "F0");
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "sharing");
}

TEST(GenerationFilesTest, LoadNewestReportsDamage) {
  TempDir dir;
  test::WriteFileBytes(dir / "F0", "bad");
  test::WriteFileBytes(dir / "F1", "bad");
  const NewestGeneration newest =
      LoadNewestGeneration(dir / "F", [](std::string_view bytes) { return bytes == "good"; });
  EXPECT_FALSE(newest.loaded);
  EXPECT_TRUE(newest.anyDamaged);

  const NewestGeneration none = LoadNewestGeneration(dir / "G", [](std::string_view) { return true; });
  EXPECT_FALSE(none.loaded);
  EXPECT_FALSE(none.anyDamaged);
}

// The bound is the file's whole length: at it the file is read, one byte
// over it is refused without a byte taken, and the older generation within
// the bound is loaded instead.
TEST(GenerationFilesTest, AGenerationOverItsBoundIsDamagedUnread) {
  TempDir dir;
  test::WriteFileBytes(dir / "F0", std::string(100, 'a'));
  test::WriteFileBytes(dir / "F1", std::string(101, 'b'));
  test::SetFileSeconds(dir / "F0", 1'700'000'000);
  test::SetFileSeconds(dir / "F1", 1'700'000'001);
  std::string bytes = "left over";
  EXPECT_EQ(ReadGenerationFile(dir / "F1", bytes, 100), GenerationRead::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadGenerationFile(dir / "F0", bytes, 100), GenerationRead::Read);
  EXPECT_EQ(bytes, std::string(100, 'a'));

  std::vector<std::string> seen;
  const NewestGeneration newest = LoadNewestGeneration(
      dir / "F",
      [&](std::string_view file) {
        seen.emplace_back(file);
        return true;
      },
      100);
  EXPECT_TRUE(newest.loaded);
  EXPECT_TRUE(newest.anyDamaged);
  EXPECT_EQ(newest.path.filename(), "F0");
  EXPECT_EQ(seen, std::vector<std::string>{std::string(100, 'a')});
}

// Running out of memory while a generation is parsed is that generation's
// damage, not the end of the program.
TEST(GenerationFilesTest, MemoryRunningOutWhileParsingIsDamage) {
  TempDir dir;
  test::WriteFileBytes(dir / "F0", "good");
  test::WriteFileBytes(dir / "F1", "too big to parse");
  test::SetFileSeconds(dir / "F0", 1'700'000'000);
  test::SetFileSeconds(dir / "F1", 1'700'000'001);
  const NewestGeneration newest = LoadNewestGeneration(dir / "F", [](std::string_view bytes) {
    if (bytes != "good") throw std::bad_alloc();
    return true;
  });
  EXPECT_TRUE(newest.loaded);
  EXPECT_TRUE(newest.anyDamaged);
  EXPECT_EQ(newest.path.filename(), "F0");
}

TEST(GenerationFilesTest, CommitWritesBothGenerations) {
  TempDir dir;
  std::vector<std::filesystem::path> failed;
  EXPECT_TRUE(CommitGenerations(dir / "F", "bytes", [&](const auto& p) { failed.push_back(p); }));
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(test::ReadFileBytes(dir / "F0"), "bytes");
  EXPECT_EQ(test::ReadFileBytes(dir / "F1"), "bytes");
  struct stat status {};
  ASSERT_EQ(stat((dir / "F0").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A generation that cannot be written must not lead to the only sound one
// being rewritten: that write could be the one that tears it.
TEST(GenerationFilesTest, UnopenableGenerationKeepsTheSoundOne) {
  TempDir dir;
  std::filesystem::create_directory(dir / "F0");  // cannot be opened as a file
  test::WriteFileBytes(dir / "F1", "old");
  std::vector<std::filesystem::path> failed;
  EXPECT_FALSE(CommitGenerations(dir / "F", "new", [&](const auto& p) { failed.push_back(p); }));
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0], dir / "F0");
  EXPECT_EQ(test::ReadFileBytes(dir / "F1"), "old");
}

// Neither a pipe nor a link in place of a generation is opened: reading
// must not wait for a writer, and nothing is read or written through a link.
// In a folder the program only reads they stay; in the data folder they are
// moved aside before the read, once, so that the next commit writes both.
TEST(GenerationFilesTest, OnlyRegularFilesAreGenerations) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "F0").c_str(), 0600), 0);
  test::WriteFileBytes(dir / "target", "outside");
  std::filesystem::create_symlink(dir / "target", dir / "F1");
  std::string bytes;
  EXPECT_EQ(ReadGenerationFile(dir / "F0", bytes), GenerationRead::CannotOpen);
  EXPECT_EQ(ReadGenerationFile(dir / "F1", bytes), GenerationRead::CannotOpen);
  const auto acceptAll = [](std::string_view) { return true; };
  const NewestGeneration left =
      LoadNewestGeneration(dir / "F", acceptAll, kMaxGenerationFileBytes, OddGenerations::LeaveInPlace);
  EXPECT_FALSE(left.loaded);
  EXPECT_TRUE(left.anyUnopened);
  EXPECT_TRUE(left.movedAside.empty());
  EXPECT_EQ(WriteGenerationFile(dir / "F0", "new"), GenerationWrite::NotOpened);
  EXPECT_EQ(WriteGenerationFile(dir / "F1", "new"), GenerationWrite::NotOpened);
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "F0"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "F1"));
  EXPECT_EQ(test::ReadFileBytes(dir / "target"), "outside");

  const NewestGeneration moved = LoadNewestGeneration(dir / "F", acceptAll);
  EXPECT_FALSE(moved.loaded);
  EXPECT_TRUE(moved.anyUnopened);
  EXPECT_EQ(moved.movedAside, (std::vector<std::filesystem::path>{dir / "F0.damaged", dir / "F1.damaged"}));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "F0.damaged"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "F1.damaged"));
  EXPECT_EQ(test::ReadFileBytes(dir / "target"), "outside");
  const NewestGeneration again = LoadNewestGeneration(dir / "F", acceptAll);
  EXPECT_FALSE(again.anyUnopened || again.anyDamaged) << "told once";
  EXPECT_TRUE(CommitGenerations(dir / "F", "new", [](const auto&) {}));
}

// Whatever is no regular file under a generation's name is moved aside
// whole (it can be neither copied nor written over), a link as the link;
// a regular file is copied.
TEST(GenerationFilesTest, KeepingAsideMovesWhatIsNoFile) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& path, const std::filesystem::path& folder);
  };
  const Case cases[] = {
      {"pipe", [](const auto& p, const auto&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"folder", [](const auto& p, const auto&) { std::filesystem::create_directory(p); }},
      {"link", [](const auto& p, const auto& f) { std::filesystem::create_symlink(f / "target", p); }},
      {"dangling link", [](const auto& p, const auto& f) { std::filesystem::create_symlink(f / "gone", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::WriteFileBytes(dir / "target", "outside");
    c.make(dir / "F1", dir.Path());
    test::WriteFileBytes(dir / "F0", "regular");
    const std::vector<std::filesystem::path> kept = KeepGenerationsAside(dir / "F");
    EXPECT_EQ(kept, (std::vector<std::filesystem::path>{dir / "F0.damaged", dir / "F1.damaged"}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "F1")));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / "F1.damaged")));
    EXPECT_EQ(test::ReadFileBytes(dir / "F0.damaged"), "regular");
    EXPECT_EQ(test::ReadFileBytes(dir / "target"), "outside");
  }
}

// The kinds of generation file, each with a way to tell old from new.
struct Kind {
  const char* name;
  std::string (*build)(std::string_view content);
  std::optional<std::string> (*parse)(std::string_view file);
};

const Kind kKinds[] = {
    {"text", [](std::string_view c) { return BuildTextGeneration({}, c); },
     [](std::string_view f) { return ParseTextGeneration(f); }},
    {"object", [](std::string_view c) { return BuildObjectGeneration({}, c); },
     [](std::string_view f) { return ParseObjectGeneration(f); }},
};

// What loading finds: the content of the generation taken, or nothing.
std::optional<std::string> LoadContent(const std::filesystem::path& base, const Kind& kind) {
  std::optional<std::string> content;
  LoadNewestGeneration(base, [&](std::string_view file) {
    content = kind.parse(file);
    return content.has_value();
  });
  return content;
}

bool IsSound(const Kind& kind, std::string_view file) { return kind.parse(file).has_value(); }

int CountSteps(const Kind& kind, const std::string& oldContent, const std::string& newContent,
               CrashingGenerationIo::Stop stop) {
  TempDir dir;
  if (!oldContent.empty()) {
    EXPECT_TRUE(CommitGenerations(dir / "F", kind.build(oldContent), [](const auto&) {}));
  }
  CrashingGenerationIo io(-1, stop);
  EXPECT_TRUE(CommitGenerations(dir / "F", kind.build(newContent), [](const auto&) {}));
  return io.Steps();
}

TEST(GenerationFilesTest, CrashAfterEveryStepLeavesOldOrNew) {
  test::ScriptedPrompt prompt;
  // Larger than one 65,536-byte block, so that a file takes several writes.
  const std::string bigOld(150'000, 'o');
  const std::string bigNew(140'000, 'n');
  struct Content { const char* name; std::string oldContent; std::string newContent; };
  const Content contents[] = {
      {"small", "old settings", "new settings"},
      {"several blocks", bigOld, bigNew},
      {"first commit", "", "new settings"},
  };
  for (const Kind& kind : kKinds) {
    for (const Content& c : contents) {
      const int steps = CountSteps(kind, c.oldContent, c.newContent, CrashingGenerationIo::Stop::Crash);
      ASSERT_GE(steps, 8);
      for (int step = 0; step < steps; ++step) {
        for (bool lose : {false, true}) {
          SCOPED_TRACE(std::string(kind.name) + ", " + c.name + ", step " + std::to_string(step) +
                       (lose ? ", unsynced data lost" : ""));
          TempDir dir;
          if (!c.oldContent.empty()) {
            ASSERT_TRUE(CommitGenerations(dir / "F", kind.build(c.oldContent), [](const auto&) {}));
          }
          {
            CrashingGenerationIo io(step);
            EXPECT_THROW((void)CommitGenerations(dir / "F", kind.build(c.newContent), [](const auto&) {}),
                         SimulatedCrash);
            if (lose) io.LoseUnsyncedData();
          }
          const std::optional<std::string> content = LoadContent(dir / "F", kind);
          if (c.oldContent.empty() && !content) continue;  // nothing was there before
          ASSERT_TRUE(content.has_value());
          EXPECT_TRUE(*content == c.oldContent || *content == c.newContent);
        }
      }
    }
  }
  EXPECT_TRUE(prompt.History().empty());
}

// A disk that fails part-way through generation 0 must leave generation 1
// alone; one that fails in generation 1 leaves the new generation 0.
TEST(GenerationFilesTest, FailedWriteStopsBeforeTheOtherGeneration) {
  const Kind& kind = kKinds[0];
  const std::string oldContent(100'000, 'o');
  const std::string newContent(100'000, 'n');
  const int steps = CountSteps(kind, oldContent, newContent, CrashingGenerationIo::Stop::DiskFull);
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(step);
    TempDir dir;
    ASSERT_TRUE(CommitGenerations(dir / "F", kind.build(oldContent), [](const auto&) {}));
    std::vector<std::filesystem::path> failed;
    {
      CrashingGenerationIo io(step, CrashingGenerationIo::Stop::DiskFull);
      EXPECT_FALSE(CommitGenerations(dir / "F", kind.build(newContent),
                                     [&](const auto& p) { failed.push_back(p); }));
    }
    ASSERT_EQ(failed.size(), 1u);
    if (failed[0] == dir / "F0") {
      EXPECT_EQ(kind.parse(test::ReadFileBytes(dir / "F1")), oldContent);
    } else {
      EXPECT_EQ(kind.parse(test::ReadFileBytes(dir / "F0")), newContent);
    }
    const std::optional<std::string> content = LoadContent(dir / "F", kind);
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(*content == oldContent || *content == newContent);
  }
}

// Commit A succeeds, commit B fails at some step, commit C (larger than a
// block, so its failing first write leaves a torn file) fails at its first
// write: C must not destroy what B left as the only sound copy, so
// loading gives after C exactly what it gave after B (A or B).
TEST(GenerationFilesTest, TwoFailedCommitsInARowKeepASoundCopy) {
  for (const Kind& kind : kKinds) {
    const auto isSound = [&](std::string_view file) { return IsSound(kind, file); };
    const std::string a(70'000, 'a');
    const std::string b(70'000, 'b');
    const int steps = CountSteps(kind, a, b, CrashingGenerationIo::Stop::DiskFull);
    for (int stepB = 0; stepB < steps; ++stepB) {
      SCOPED_TRACE(std::string(kind.name) + ", commit B fails at step " + std::to_string(stepB));
      TempDir dir;
      ASSERT_TRUE(CommitGenerations(dir / "F", kind.build(a), [](const auto&) {}, isSound));
      {
        CrashingGenerationIo io(stepB, CrashingGenerationIo::Stop::DiskFull);
        EXPECT_FALSE(CommitGenerations(dir / "F", kind.build(b), [](const auto&) {}, isSound));
      }
      const std::optional<std::string> afterB = LoadContent(dir / "F", kind);
      ASSERT_TRUE(afterB.has_value());
      ASSERT_TRUE(*afterB == a || *afterB == b) << "neither A nor B";
      {
        CrashingGenerationIo io(0, CrashingGenerationIo::Stop::DiskFull);
        EXPECT_FALSE(CommitGenerations(dir / "F", kind.build(std::string(70'000, 'c')), [](const auto&) {}, isSound));
      }
      EXPECT_TRUE(LoadContent(dir / "F", kind) == afterB);
    }
  }
}

}  // namespace
}  // namespace taruvo
