#include "foundation/ui/Sounds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/text/WideText.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

// A 44-byte header and two silent 16-bit mono samples at 8 kHz.
std::string SilentWave() {
  return std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x80\x3E\0\0\x02\0\x10\0data\x04\0\0\0\0\0\0\0",
                     48);
}

bool NoEffectLoading() {
  const auto effects = qApp->findChildren<QSoundEffect*>();
  return std::all_of(effects.begin(), effects.end(),
                     [](const QSoundEffect* e) { return e->status() != QSoundEffect::Loading; });
}

// A pipe's other end opened without waiting: it opens only while a reader
// holds (or waits in opening) the pipe.
bool PipeHasReader(const std::filesystem::path& pipe) {
  const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer < 0) return false;
  ::close(writer);
  return true;
}

TEST(Sounds, PlanFollowsSwitchesFilesAndNewMail) {
  test::TempDir dir;
  const auto wave = dir / "end.wav";
  test::WriteFileBytes(wave, SilentWave());
  const std::u16string waveName = WideFromPath(wave);
  const std::u16string missing = WideFromPath(dir / "gone.wav");
  test::WriteFileBytes(dir / "cut.wav", SilentWave().substr(0, 46));
  const std::u16string truncated = WideFromPath(dir / "cut.wav");
  using Kind = PlannedSound::Kind;
  struct Case {
    const char* name;
    SoundEvent event;
    SoundSettings settings;
    bool newMail;
    Kind kind;
  };
  const Case kCases[] = {
      {"access end off", SoundEvent::AutopilotEnd, {}, true, Kind::Silence},
      {"access end beep", SoundEvent::AutopilotEnd, {.beepOnAPEnd = true}, false, Kind::Beep},
      {"only on new mail, none came", SoundEvent::AutopilotEnd,
       {.beepOnAPEnd = true, .beepOnNewMail = true, .waveFileAPEnd = waveName}, false, Kind::Silence},
      {"only on new mail, some came", SoundEvent::AutopilotEnd,
       {.beepOnAPEnd = true, .beepOnNewMail = true, .waveFileAPEnd = waveName}, true, Kind::Wave},
      {"missing wave beeps", SoundEvent::NoMoreArticle,
       {.beepOnNoMoreArticle = true, .waveFileNoMoreArticle = missing}, false, Kind::Beep},
      {"truncated wave beeps", SoundEvent::NoMoreArticle,
       {.beepOnNoMoreArticle = true, .waveFileNoMoreArticle = truncated}, false, Kind::Beep},
      {"no more article wave", SoundEvent::NoMoreArticle,
       {.beepOnNoMoreArticle = true, .waveFileNoMoreArticle = waveName}, false, Kind::Wave},
      {"window switch off", SoundEvent::WindowSwitch, {.waveFileWindowSwitch = waveName}, false, Kind::Silence},
      {"window switch beep", SoundEvent::WindowSwitch, {.beepOnWindowSwitch = true}, false, Kind::Beep},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PlannedSound sound = PlanSound(c.event, c.settings, c.newMail);
    EXPECT_EQ(sound.kind, c.kind);
    if (c.kind == Kind::Wave) {
      EXPECT_EQ(sound.file, waveName);
    }
  }
}

// What is no regular file at the sound's path beeps, and a pipe there (or
// put there between a check and an open) never holds up the window thread.
TEST(Sounds, PlanBeepsWithoutWaitingForWhatIsNoFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "target.wav", SilentWave());
  using Kind = PlannedSound::Kind;
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    Kind kind;
  };
  const Case kCases[] = {
      {"pipe", {}, Kind::Beep},
      {"folder", test::MakeFolderAt, Kind::Beep},
      {"dangling link", test::MakeDanglingLinkAt, Kind::Beep},
      {"ordinary wave", test::MakeFileWith(SilentWave()), Kind::Wave},
      {"link to a wave", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(dir / "target.wav", p); },
       Kind::Wave},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir / (std::string(c.name) + ".wav");
    const SoundSettings settings{.beepOnAPEnd = true, .waveFileAPEnd = WideFromPath(path)};
    PlannedSound sound;
    EXPECT_TRUE(test::EndsWithMadeAt(path, c.make, [&] { sound = PlanSound(SoundEvent::AutopilotEnd, settings); }))
        << "waited on the pipe";
    EXPECT_EQ(sound.kind, c.kind);
  }
  const std::filesystem::path swapped = dir / "swapped.wav";
  const SoundSettings settings{.beepOnAPEnd = true, .waveFileAPEnd = WideFromPath(swapped)};
  EXPECT_TRUE(test::EndsWhilePipeSwapsIn(swapped, SilentWave(), [&] { (void)PlanSound(SoundEvent::AutopilotEnd, settings); },
                                         100000))
      << "opened a pipe put in place of the checked file";
}

TEST(Sounds, PlayingNeverFailsEvenWithoutAnAudioDevice) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "a.wav", SilentWave());
  test::WriteFileBytes(dir / "broken.wav", "not a wave");
  SoundSettings settings{.beepOnAPEnd = true, .beepOnNoMoreArticle = true,
                         .waveFileAPEnd = WideFromPath(dir / "a.wav"),
                         .waveFileNoMoreArticle = WideFromPath(dir / "broken.wav")};
  PlayAutopilotEndSound(settings, true);
  PlayNoMoreArticleSound(settings);
  PlayAutopilotEndSound(settings, true);
  // Let the files finish loading (or fail to): an effect torn down mid-load at
  // exit leaves Qt's loader behind.
  EXPECT_TRUE(test::WaitUntil(NoEffectLoading));
}

// The player gets the bytes read when the sound was planned, not the
// file's name: what is put at the name afterwards (here a pipe that no one
// writes, which would hold the player's loader thread) is never opened, and
// the sound still loads.
TEST(Sounds, PlayingOpensNothingAtTheNameAfterThePlan) {
  test::TempDir dir;
  const std::filesystem::path path = dir / "end.wav";
  test::WriteFileBytes(path, SilentWave());
  const SoundSettings settings{.beepOnAPEnd = true, .waveFileAPEnd = WideFromPath(path)};
  const PlannedSound sound = PlanSound(SoundEvent::AutopilotEnd, settings);
  ASSERT_EQ(sound.kind, PlannedSound::Kind::Wave);
  EXPECT_EQ(sound.bytes, SilentWave());
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  PlayPlannedSound(SoundEvent::AutopilotEnd, sound);
  const QUrl name = QUrl::fromLocalFile(QString::fromStdString(path.string()));
  const auto effects = qApp->findChildren<QSoundEffect*>();
  EXPECT_TRUE(std::none_of(effects.begin(), effects.end(), [&](const QSoundEffect* e) { return e->source() == name; }))
      << "the player was given the name";
  bool opened = false;
  const bool loaded = test::WaitUntil([&] {
    opened = opened || PipeHasReader(path);
    return NoEffectLoading() && std::any_of(effects.begin(), effects.end(), [](const QSoundEffect* e) {
             return !e->source().isLocalFile() && e->status() == QSoundEffect::Ready;
           });
  }, 60000);
  EXPECT_TRUE(loaded) << "the planned bytes did not load";
  EXPECT_FALSE(opened || PipeHasReader(path)) << "the player opened the name again";
  // A loader held by the pipe is freed (it reads an empty file), so that
  // the program can end.
  EXPECT_TRUE(test::WaitUntil([&] {
    (void)PipeHasReader(path);
    return NoEffectLoading();
  }, 60000));
}

TEST(Sounds, WindowSwitchDropsKeysTypedAheadEvenWhenSilent) {
  QLineEdit edit;
  edit.show();
  QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
  PlayWindowSwitchSound(SoundSettings{});  // switch off: no sound, keys still dropped
  QCoreApplication::processEvents();
  EXPECT_EQ(edit.text(), QString());
  // Keys typed after the switch has settled arrive again.
  EXPECT_TRUE(test::WaitUntil([&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(&edit, &key);
    return edit.text() == QStringLiteral("b");
  }));
}

}  // namespace
}  // namespace taruvo
