// The sound and external-editor pages offscreen: a clear box disables its
// sound's controls but keeps its file, a trial play falls back to the beep
// for an empty, missing or broken file, a browsed editor path with blanks
// becomes one word of the command line, and the disabled editor controls'
// values are still stored on OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <algorithm>

#include "appcore/settings/SettingsFile.h"
#include "codec/ui/CEncodeComboBox.h"
#include "foundation/settings/AppSettings.h"
#include "options/other/CSoundDialog.h"
#include "options/other/CToolSettingDialog.h"
#include "platform/process/ProgramLaunch.h"
#include "platform/text/WideText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtChildren.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// Tests the sound page and the external-editor page on their own, without a settings sheet around
// them. Each test fills an AppSettings, builds the page over it, calls EnsureInitialised so that
// the named controls exist, and then works those controls. Values reach the settings only when the
// test calls OnKillActive and then OnOK, as a sheet would on confirming. File dialogs are answered
// by handlers registered before the click that opens them, and sound files are small ones written
// to a temporary folder.
std::string PlayableWave() {
  // The explicit length is needed because the data holds zero bytes; built from the literal alone,
  // the string would end at the first of them. It has to be changed together with the bytes.
  return std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x80\x3E\0\0\x02\0\x10\0data\x04\0\0\0\0\0\0\0",
                     48);
}

TEST(SoundPage, AClearBoxDisablesItsSoundAndKeepsTheFile) {
  AppSettings settings;
  ResetSettings(settings);
  settings.WaveFileAPEnd = u"/sounds/end.wav";
  TempDir dir;
  CSoundDialog page(settings, dir.Path());
  page.EnsureInitialised();
  ChildNamed<QCheckBox>(page, "BeepOnAPEnd")->click();
  // BeepOnNewMail hangs on the same box and is disabled with it, while the window switch sound,
  // checked next, is independent.
  for (const char* name : {"WaveFileAPEnd", "WaveFileAPEndBrowse", "WaveFileAPEndTrial", "BeepOnNewMail"}) {
    EXPECT_FALSE(ChildNamed<QWidget>(page, name)->isEnabled()) << name;
  }
  EXPECT_TRUE(ChildNamed<QWidget>(page, "WaveFileWindowSwitchTrial")->isEnabled());
  // A file is still set, so silence here can come only from the cleared box.
  EXPECT_EQ(page.TrialSound(SoundEvent::AutopilotEnd).kind, PlannedSound::Kind::Silence);
  // The leaving check has to pass before the values are stored, so a refusal ends the test here.
  ASSERT_TRUE(page.OnKillActive());
  page.OnOK();
  EXPECT_EQ(settings.BeepOnAPEnd, 0);
  EXPECT_EQ(settings.WaveFileAPEnd, u"/sounds/end.wav");
}

// The browse dialog lists the sound files by the one pattern (Qt's own
// dialog matches it without regard to case, so "ding.wav" is listed too) and
// every file; the chosen path goes into its event's edit.
TEST(SoundPage, BrowsingOffersSoundFilesThenEveryFile) {
  TempDir dir;
  WriteFileBytes(dir / "ding.wav", PlayableWave());
  AppSettings settings;
  ResetSettings(settings);
  CSoundDialog page(settings, dir.Path());
  page.EnsureInitialised();
  QStringList filters;
  // The handler runs while the click below is still in progress, so filters is filled by the time
  // it is compared.
  WhenDialogNamed(QStringLiteral("BrowseFile"), [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    filters = dialog->nameFilters();
    dialog->selectFile(QString::fromStdString((dir / "ding.wav").string()));
    // QFileDialog makes accept protected, but it is public in QDialog. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  ChildNamed<QPushButton>(page, "WaveFileNoMoreArticleBrowse")->click();
  EXPECT_EQ(filters, (QStringList{QStringLiteral("サウンドファイル (*.WAV)"), QStringLiteral("すべてのファイル (*)")}));
  EXPECT_EQ(ChildNamed<QLineEdit>(page, "WaveFileNoMoreArticle")->text(),
            QString::fromStdString((dir / "ding.wav").string()));
}

TEST(SoundPage, ATrialFallsBackToTheBeepWithoutAPlayableFile) {
  TempDir dir;
  WriteFileBytes(dir / "ok.wav", PlayableWave());
  WriteFileBytes(dir / "broken.wav", "RIFF and nothing more");
  struct Case {
    const char* name;
    std::u16string file;
    PlannedSound::Kind kind;
  };
  // The broken file exists but has no valid content, so finding the file is not enough for it to
  // be planned as a wave.
  const Case cases[] = {
      {"empty", u"", PlannedSound::Kind::Beep},
      {"missing", WideFromPath(dir / "gone.wav"), PlannedSound::Kind::Beep},
      {"broken", WideFromPath(dir / "broken.wav"), PlannedSound::Kind::Beep},
      {"playable", WideFromPath(dir / "ok.wav"), PlannedSound::Kind::Wave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings settings;
    ResetSettings(settings);
    CSoundDialog page(settings, dir.Path());
    page.EnsureInitialised();
    // The texts are set only in the edits and never confirmed, so the trial has to read what is
    // typed at the moment and not the stored settings.
    for (const char* edit : {"WaveFileAPEnd", "WaveFileWindowSwitch", "WaveFileNoMoreArticle"}) {
      ChildNamed<QLineEdit>(page, edit)->setText(QString::fromStdU16String(c.file));
    }
    for (SoundEvent event : {SoundEvent::AutopilotEnd, SoundEvent::WindowSwitch, SoundEvent::NoMoreArticle}) {
      EXPECT_EQ(page.TrialSound(event).kind, c.kind);
    }
    // The end-of-access trial sounds even when new mail is asked for.
    ChildNamed<QPushButton>(page, "WaveFileAPEndTrial")->click();
  }
  // The played file finishes loading before the test ends.
  EXPECT_TRUE(WaitUntil([] {
    const auto effects = qApp->findChildren<QSoundEffect*>();
    return std::all_of(effects.begin(), effects.end(),
                       [](const QSoundEffect* e) { return e->status() != QSoundEffect::Loading; });
  }));
}

TEST(ToolPage, ABrowsedPathWithBlanksBecomesOneWord) {
  struct Case {
    const char* path;
    const char* word;
  };
  // A path without blanks stays bare. One with blanks is put in quotes, and a quote inside it is
  // written as three, so a"b c becomes "a"""b c".
  const Case cases[] = {
      {"/usr/bin/gedit", "/usr/bin/gedit"},
      {"/opt/My Editor/edit", "\"/opt/My Editor/edit\""},
      {"/opt/a\"b c/edit", "\"/opt/a\"\"\"b c/edit\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QString word = QuoteCommandWord(QString::fromUtf8(c.path));
    EXPECT_EQ(word, QString::fromUtf8(c.word));
    // Splitting the result again proves that the two functions agree: the path must come back as
    // one word with its own quote restored, and "extra" as a second word.
    const std::vector<std::string> words = SplitCommandWords((word + QStringLiteral(" extra")).toStdString());
    EXPECT_EQ(words, (std::vector<std::string>{c.path, "extra"}));
  }

  TempDir dir;
  WriteFileBytes(dir / "my editor", "#!/bin/true\n");
  AppSettings settings;
  ResetSettings(settings);
  // With the external editor off, the Browse button is disabled, and a click on a disabled button
  // does nothing.
  settings.UseExternalEditor = 1;
  CToolSettingDialog page(settings, dir.Path());
  page.EnsureInitialised();
  WhenDialogNamed(QStringLiteral("BrowseFile"), [&dir](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    dialog->selectFile(QString::fromStdString((dir / "my editor").string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  ChildNamed<QPushButton>(page, "Browse")->click();
  EXPECT_EQ(ChildNamed<QLineEdit>(page, "EditorCommandLine")->text(),
            QStringLiteral("\"%1\"").arg(QString::fromStdString((dir / "my editor").string())));
}

TEST(ToolPage, DisabledControlsStillStoreTheirValues) {
  AppSettings settings;
  ResetSettings(settings);
  settings.UseExternalEditor = 1;
  settings.StxFileCharSet = 0;
  TempDir dir;
  CToolSettingDialog page(settings, dir.Path());
  page.EnsureInitialised();
  // Has to be in place before PollFileUpdate is clicked, since that click tells a notice at once
  // and does not wait for OK.
  ScriptedPrompt prompt;
  ChildNamed<QLineEdit>(page, "EditorCommandLine")->setText(QStringLiteral("mousepad --new"));
  ChildNamed<QCheckBox>(page, "PollFileUpdate")->click();
  EXPECT_EQ(prompt.History().size(), 1u) << "the restart notice";
  ChildNamed<CEncodeComboBox>(page, "StxFileCharSet")->SelectEncoding(kTextUtf8);
  // Switched off last, because the edits above need enabled controls: a click on a disabled
  // PollFileUpdate would be ignored.
  ChildNamed<QCheckBox>(page, "UseExternalEditor")->click();
  for (const char* name : {"EditorCommandLine", "Browse", "StxFileCharSet", "PollFileUpdate"}) {
    EXPECT_FALSE(ChildNamed<QWidget>(page, name)->isEnabled()) << name;
  }
  ASSERT_TRUE(page.OnKillActive());
  page.OnOK();
  EXPECT_EQ(settings.UseExternalEditor, 0);
  EXPECT_EQ(settings.EditorCommandLine, u"mousepad --new");
  // Started at 0, so the 1 can come only from the encoding chosen before the box was disabled.
  EXPECT_EQ(settings.StxFileCharSet, 1);
  EXPECT_NE(settings.PollFileUpdate, 0);
}

}  // namespace
}  // namespace taruvo::test
