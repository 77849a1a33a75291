// Registration as the mailto: handler in a throw-away home, and the path a
// desktop then takes: xdg-open starts the registered program, which hands
// the link to the owner of its data folder.
#include "app/instance/DefaultMailer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/instance/CDefaultMailerDialog.h"
#include "app/startup/ProgramStart.h"
#include "appcore/instance/DefaultMailer.h"
#include "appcore/instance/FolderIdentity.h"
#include "appcore/startup/AppContext.h"
#include "tests/app/instance/InstanceProbeFixture.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

// Sets an environment variable for the test's lifetime (nullptr unsets it).
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
  }
  ~EnvironmentScope() {
    if (m_old) setenv(m_name, m_old->c_str(), 1); else unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class DefaultMailerTest : public InstanceProbeTest {
 protected:
  std::string XdgMime(const QStringList& arguments) {
    QProcess process;
    process.start("xdg-mime", arguments);
    EXPECT_TRUE(process.waitForFinished(15000));
    return process.readAllStandardOutput().trimmed().toStdString();
  }

  // Runs xdg-open as a desktop of the given kind would ("" for none).
  void XdgOpen(const char* url, const char* desktop) {
    QProcess process;
    QProcessEnvironment environment = Environment();
    if (desktop[0] != '\0') environment.insert("XDG_CURRENT_DESKTOP", desktop);
    // xdg-open looks for handlers only in a graphical session; the probe
    // never connects to one.
    environment.insert("WAYLAND_DISPLAY", "taruvo-test-no-display");
    process.setProcessEnvironment(environment);
    process.start("xdg-open", {url});
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }

  const std::filesystem::path m_home = m_temp / "home";
  const std::filesystem::path m_program = test::BuiltProgram(TARUVO_INSTANCE_PROBE);
  EnvironmentScope m_homeScope{"HOME", m_home.c_str()};
  EnvironmentScope m_dataScope{"XDG_DATA_HOME", nullptr};
  EnvironmentScope m_configScope{"XDG_CONFIG_HOME", nullptr};
  EnvironmentScope m_desktopScope{"XDG_CURRENT_DESKTOP", nullptr};
};

TEST_F(DefaultMailerTest, RegisteredProgramReceivesLinksThroughXdgOpen) {
  if (access("/usr/bin/xdg-mime", X_OK) != 0) GTEST_SKIP() << "xdg-utils is not installed";
  struct Case {
    const char* name;
    std::filesystem::path folder;
    const char* desktop;  // "" takes xdg-open's own generic way; GNOME goes through gio
  };
  const Case cases[] = {
      {"plain folder, no desktop", m_temp / "Plain", ""},
      {"quote, dollar, blank and newline", m_temp / "My \"Mail\" $HOME\nend", "GNOME"},
  };
  size_t lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(c.folder);
    StartOwner({c.folder.string()});
    EXPECT_FALSE(IsDefaultMailer(m_program, c.folder));
    ASSERT_TRUE(RegisterDefaultMailer(m_program, c.folder));
    const std::string name = DesktopFileName(m_program, CanonicalFolder(c.folder));
    EXPECT_TRUE(std::filesystem::exists(m_home / ".local/share/applications" / name));
    EXPECT_EQ(XdgMime({"query", "default", "x-scheme-handler/mailto"}), name);
    EXPECT_TRUE(IsDefaultMailer(m_program, c.folder));
    // Another spelling of the folder is the same registration.
    EXPECT_TRUE(IsDefaultMailer(m_program, c.folder.string() + "/"));

    XdgOpen("mailto:a@b?subject=x", c.desktop);
    lines += 2;
    const auto record = Record(lines);
    ASSERT_EQ(record.size(), lines);
    EXPECT_EQ(record.back(), "mailto a@b?subject=x");
  }
}

TEST_F(DefaultMailerTest, DialogRegistersOnOkOnly) {
  if (access("/usr/bin/xdg-mime", X_OK) != 0) GTEST_SKIP() << "xdg-utils is not installed";
  {
    CDefaultMailerDialog dialog(m_program, m_folder);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1223")->text().toStdString(), m_folder.string());
    dialog.show();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("1322")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("1322")->isVisible()) << "hidden, not greyed";
    dialog.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(IsDefaultMailer(m_program, m_folder));
  }
  CDefaultMailerDialog dialog(m_program, m_folder);
  dialog.findChild<QPushButton*>("1")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(IsDefaultMailer(m_program, m_folder));
}

// The start-up offer, as SetDefaultMailerOnStartup and -N say; a cancelled
// question is not asked again at the next start.
TEST_F(DefaultMailerTest, StartUpOfferFollowsTheSetting) {
  if (access("/usr/bin/xdg-mime", X_OK) != 0) GTEST_SKIP() << "xdg-utils is not installed";
  enum class Dialog { kNone, kCancel, kOk };
  struct Case {
    const char* name;
    int setting;
    bool noQuestion;
    Dialog dialog;  // whether dialog 164 shows, and how the user ends it
    StartupMailerStep step;
    bool registered;
    int settingAfter;  // in memory, and in SETTING.DAT for the next start
  };
  const Case kCases[] = {
      {"2 leaves things alone", 2, false, Dialog::kNone, StartupMailerStep::kNothing, false, 2},
      {"1 with -N does not ask", 1, true, Dialog::kNone, StartupMailerStep::kNothing, false, 1},
      {"1 asks; cancel stops the asking", 1, false, Dialog::kCancel, StartupMailerStep::kAsk, false, 2},
      {"1 asks; OK registers", 1, false, Dialog::kOk, StartupMailerStep::kAsk, true, 1},
      {"0 registers without asking", 0, false, Dialog::kNone, StartupMailerStep::kRegister, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = m_temp / c.name;
    {
      AppContext context(folder, nullptr);
      (void)context.LoadSettingsAtStartup();
      context.Settings().SetDefaultMailerOnStartup = c.setting;
      ASSERT_TRUE(context.SaveSettingsNow());
    }
    AppContext context(folder, nullptr);
    (void)context.LoadSettingsAtStartup();
    int dialogs = 0;
    if (c.dialog != Dialog::kNone) {
      test::WhenModalAppears([&](QWidget* widget) {
        EXPECT_NE(qobject_cast<CDefaultMailerDialog*>(widget), nullptr);
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog == nullptr) return;
        ++dialogs;
        if (c.dialog == Dialog::kOk) dialog->accept(); else dialog->reject();
      });
    }
    EXPECT_EQ(OfferDefaultMailerAtStartup(context, c.noQuestion, m_program), c.step);
    EXPECT_EQ(dialogs, c.dialog == Dialog::kNone ? 0 : 1);
    EXPECT_EQ(IsDefaultMailer(m_program, folder), c.registered);
    EXPECT_EQ(context.Settings().SetDefaultMailerOnStartup, c.settingAfter);
    AppContext next(folder, nullptr);
    (void)next.LoadSettingsAtStartup();
    EXPECT_EQ(next.Settings().SetDefaultMailerOnStartup, c.settingAfter);
  }
  // Once this program and folder are the handler, setting 1 asks nothing.
  AppContext context(m_temp / "0 registers without asking", nullptr);
  (void)context.LoadSettingsAtStartup();
  context.Settings().SetDefaultMailerOnStartup = 1;
  EXPECT_EQ(OfferDefaultMailerAtStartup(context, false, m_program), StartupMailerStep::kNothing);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Setting 0 registers without asking, and says nothing when the desktop
// refuses (here its applications folder cannot be made): no message at
// start-up, and the setting stays so the next start tries again.
TEST_F(DefaultMailerTest, StartUpRegistrationThatFailsSaysNothing) {
  const std::filesystem::path blocked = m_temp / "not-a-folder";
  { std::ofstream(blocked) << "x"; }
  EnvironmentScope dataHome("XDG_DATA_HOME", blocked.c_str());
  AppContext context(m_temp / "refused", nullptr);
  (void)context.LoadSettingsAtStartup();
  context.Settings().SetDefaultMailerOnStartup = 0;
  test::ScriptedPrompt prompt;
  EXPECT_EQ(OfferDefaultMailerAtStartup(context, false, m_program), StartupMailerStep::kRegister);
  EXPECT_FALSE(IsDefaultMailer(m_program, m_temp / "refused"));
  EXPECT_TRUE(prompt.History().empty()) << "the start-up showed a message";
  EXPECT_EQ(context.Settings().SetDefaultMailerOnStartup, 0);
}

#ifdef TARUVO_PROGRAM
// The program itself makes the offer at start-up: with setting 0 it
// registers without asking.
TEST_F(DefaultMailerTest, ProgramRegistersAtStartUpWhenTheSettingSaysSo) {
  if (access("/usr/bin/xdg-mime", X_OK) != 0) GTEST_SKIP() << "xdg-utils is not installed";
  {
    AppContext context(m_folder, nullptr);
    (void)context.LoadSettingsAtStartup();
    context.Settings().SetDefaultMailerOnStartup = 0;
    ASSERT_TRUE(context.SaveSettingsNow());
  }
  const std::filesystem::path program = test::BuiltProgram(TARUVO_PROGRAM);
  QProcess owner;
  QProcessEnvironment environment = Environment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  owner.setProcessEnvironment(environment);
  owner.start(BuiltProgramPath(TARUVO_PROGRAM), Arguments({m_folder.string()}));
  EXPECT_TRUE(test::WaitUntil([&] { return IsDefaultMailer(program, m_folder); }, 20000))
      << owner.readAllStandardError().toStdString();
  owner.kill();
  owner.waitForFinished();
}
#endif

}  // namespace
}  // namespace taruvo
