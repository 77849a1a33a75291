// The core's start-up and exit steps together: folder permissions, the
// migration of old passwords and the exit's recovery point.
#include "appcore/startup/AppContext.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "foundation/settings/PasswordScramble.h"
#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Runs AppContext against temporary data folders and checks what start-up and exit leave on disk.
// LoadSettingsAtStartup comes first in each test: it reads SETTING.DAT and offers an old dial-up
// password to the secret store. With a keyring the file is rewritten at once; without one the
// password is held for the run and its line stays. SaveSettingsNow and SaveAtExit then write the
// settings the context holds. Files are compared as bytes or as unwrapped bodies.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type bits, so the result compares directly with 0700 or 0600.
  return st.st_mode & 07777;
}

TEST(AppContextTest, FirstRunCreatesAPrivateFolderAndExitWritesPrivateFiles) {
  test::TempDir top;
  const fs::path data = top / "data";
  AppContext context(data, nullptr);
  EXPECT_TRUE(context.LoadSettingsAtStartup().IsFirstRun());
  EXPECT_EQ(Mode(data), 0700u);
  EXPECT_EQ(&CurrentSecretStore(), &context.Secrets());
  // This time falls on 14 December 2026, which names the recovery point folder below.
  ASSERT_TRUE(context.SaveAtExit(true, 1'797'217'200));
  EXPECT_EQ(Mode(data / "SETTING.DAT0"), 0600u);
  EXPECT_EQ(Mode(data / "SETTING.DAT1"), 0600u);
  EXPECT_EQ(Mode(data / "RecoverPoints" / "20261214" / "SETTING.DAT0"), 0600u);
}

TEST(AppContextTest, StartUpMovesOldPasswordsToTheKeyringAndRewritesTheFile) {
  test::TempDir data;
  const std::string scrambled = Utf16ToUtf8(ScramblePassword(u"dial-secret\n99"));
  // Only generation 0 exists beforehand, so the loop below, which reads both, also shows that
  // start-up rewrote the file.
  test::WriteFileBytes(GenerationPath(data / "SETTING.DAT", 0),
                       BuildTextGeneration(GenerationHeader{}, "RASPasswordU=" + scrambled + "\n"));
  auto keyring = std::make_unique<MemorySecretStore>();
  // Taken before the store moves into the context, which owns it from then on; the pointer is good
  // only inside the block.
  MemorySecretStore* ring = keyring.get();
  {
    AppContext context(data.Path(), std::move(keyring));
    EXPECT_EQ(context.LoadSettingsAtStartup().state, LoadSettingsResult::State::Loaded);
    EXPECT_EQ(ring->Read({u"", SecretRole::DialUpPassword}).secret, u"dial-secret");
    for (int g = 0; g < 2; ++g) {
      std::string body = ParseTextGeneration(test::ReadFileBytes(GenerationPath(data / "SETTING.DAT", g))).value();
      EXPECT_EQ(body.find(scrambled), std::string::npos);
      EXPECT_NE(body.find("\nRASPasswordU=[keyring]\n"), std::string::npos);
    }
  }
}

TEST(AppContextTest, WithoutKeyringTheOldPasswordIsKeptForTheRunAndItsLineOnDisk) {
  test::TempDir data;
  const std::string scrambled = Utf16ToUtf8(ScramblePassword(u"dial-secret\n99"));
  const std::string file = BuildTextGeneration(GenerationHeader{}, "RASPasswordU=" + scrambled + "\n");
  test::WriteFileBytes(GenerationPath(data / "SETTING.DAT", 0), file);
  {
    AppContext context(data.Path(), nullptr);
    (void)context.LoadSettingsAtStartup();
    EXPECT_EQ(context.Secrets().Read({u"", SecretRole::DialUpPassword}).secret, u"dial-secret");
    EXPECT_TRUE(context.Secrets().KeyringMissing());
    EXPECT_FALSE(context.Settings().RASPasswordInKeyring);
    // A comparison of the whole file, so even a rewrite with the same settings would show.
    EXPECT_EQ(test::ReadFileBytes(GenerationPath(data / "SETTING.DAT", 0)), file) << "nothing written at start-up";
    // Every change of the run is saved; the scrambled line stays as it was
    // until a keyring takes the password.
    context.Settings().HoldRASAfterSend = 1;
    ASSERT_TRUE(context.SaveSettingsNow());
    ASSERT_TRUE(context.SaveAtExit(true, 1'797'217'200));
    for (int g = 0; g < 2; ++g) {
      const std::string body =
          ParseTextGeneration(test::ReadFileBytes(GenerationPath(data / "SETTING.DAT", g))).value_or("");
      // Both saves must carry the old line along, or the password would be lost when the run ends,
      // as no keyring has it yet.
      EXPECT_NE(body.find("\nRASPasswordU=" + scrambled + "\n"), std::string::npos) << g;
      EXPECT_NE(body.find("\nHoldRASAfterSend=1\n"), std::string::npos) << g;
    }
  }
  // A later run with a keyring takes the password, and the line goes.
  auto keyring = std::make_unique<MemorySecretStore>();
  MemorySecretStore* ring = keyring.get();
  AppContext context(data.Path(), std::move(keyring));
  (void)context.LoadSettingsAtStartup();
  // The change saved beside the old line has survived too.
  EXPECT_EQ(context.Settings().HoldRASAfterSend, 1);
  EXPECT_EQ(ring->Read({u"", SecretRole::DialUpPassword}).secret, u"dial-secret");
  const std::string body = ParseTextGeneration(test::ReadFileBytes(GenerationPath(data / "SETTING.DAT", 0))).value_or("");
  EXPECT_EQ(body.find(scrambled), std::string::npos);
  EXPECT_NE(body.find("\nRASPasswordU=[keyring]\n"), std::string::npos);
}

}  // namespace
}  // namespace taruvo
