// The program's start: a later start's message reaches the user through the
// Qt prompt, and the owner decodes taken mailto: requests as the settings say
// at that moment and hands accesses to the access start.
#include "app/startup/ProgramStart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <deque>
#include <optional>

#include "appcore/settings/SettingsFile.h"
#include "tests/support/access/RecordingAccessStarter.h"
#include "codec/textfile/CharsetChooser.h"
#include "foundation/ui/QtUserPrompt.h"
#include "platform/services/UserPrompt.h"
#include "tests/support/RecordedSendDialogs.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

TEST(ProgramStartTest, SecondStartMessageShowsInAQtMessageBox) {
  QtUserPrompt prompt;
  UserPrompt* previous = SetCurrentPrompt(&prompt);
  for (const auto& [kind, result] : {std::pair{InstanceRequestKind::kMailto, HandOverResult::kBusy},
                                     {InstanceRequestKind::kAccess, HandOverResult::kTimedOut}}) {
    const InstanceRegistry::Start start{InstanceRegistry::Role::kSecond, result, HandOverMessage(kind, result)};
    QString shown;
    test::WhenModalAppears([&](QWidget* widget) {
      if (auto* box = qobject_cast<QMessageBox*>(widget)) shown = box->text();
      widget->close();
    });
    ShowStartMessage(start);
    EXPECT_EQ(shown.toStdU16String(), start.message);
  }
  // A request that was taken has nothing to show.
  ShowStartMessage({InstanceRegistry::Role::kSecond, HandOverResult::kTaken, {}});
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  SetCurrentPrompt(previous);
}

// Counts the charset questions and cancels the scripted ones.
class CountingChooser final : public CharsetChooser {
 public:
  CountingChooser() : m_previous(SetCurrentCharsetChooser(this)) {}
  ~CountingChooser() override { SetCurrentCharsetChooser(m_previous); }
  std::optional<CharsetAnswer> AskCharset(const CharsetQuestion& question) override {
    ++questions;
    if (cancel) return std::nullopt;
    return CharsetAnswer{question.codePage < 0 ? 65001 : question.codePage, TextFileEncoding::kTextUtf16LE};
  }
  std::optional<std::filesystem::path> ChooseTextFile(const std::filesystem::path&) override { return std::nullopt; }
  int questions = 0;
  bool cancel = false;

 private:
  CharsetChooser* m_previous;
};

TEST(ProgramStartTest, OwnerHooksReadUrlDecodeAlwaysUIWhenARequestComes) {
  AppSettings settings;
  ResetSettings(settings);
  test::RecordedSendDialogOpener sendDialogs;
  test::RecordingAccessStarter accesses;
  CountingChooser chooser;
  const InstanceRequestHooks hooks = OwnerRequestHooks(settings, sendDialogs, accesses, [] { return false; });

  // Plain ASCII is detected for sure: nobody is asked.
  hooks.openMailto(u"a@b?subject=x");
  EXPECT_EQ(chooser.questions, 0);
  ASSERT_EQ(sendDialogs.Requests().size(), 1u);
  EXPECT_EQ(sendDialogs.Requests()[0].headers.back().value, u"x");

  // Changed after the hooks were made: asked for the address, then for the
  // header and body; a cancel opens nothing.
  settings.URLDecodeAlwaysUI = 1;
  hooks.openMailto(u"a@b?subject=y");
  EXPECT_EQ(chooser.questions, 2);
  EXPECT_EQ(sendDialogs.Requests().size(), 2u);
  chooser.cancel = true;
  hooks.openMailto(u"a@b?subject=z");
  EXPECT_EQ(sendDialogs.Requests().size(), 2u);

  const AccessRequest access{0, 0, AccessOptions{.receive = false, .clearNewMarks = false}};
  EXPECT_FALSE(hooks.accessBusy());
  hooks.startAccess(access);
  EXPECT_EQ(accesses.Requests(), std::vector<AccessRequest>{access});
}

}  // namespace
}  // namespace taruvo
