/*
 * Covers the sharing violation dialog from its texts up to its effect on opening a file. The first
 * tests look at the dialog and its answer alone, where true means try again and false means give
 * up. The QtUserPrompt tests then install a prompt as the current one, hold a file open with one
 * object and let CCFile run into the conflict, so that the dialog's answer decides how Open ends.
 * Modal dialogs are answered from callbacks that must be registered before the blocking call.
 */
#include "foundation/ui/CSharingViolationDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <thread>

#include "foundation/files/CCFile.h"
#include "foundation/files/CXXFile.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/QtUserPrompt.h"
#include "platform/services/AccessThread.h"
#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtPrinters.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// Labels carry their id in decimal as object name. A missing label yields a marker text, so the
// comparison fails instead of following a null pointer.
QString TextOf(QWidget* dialog, int id) {
  auto* label = dialog->findChild<QLabel*>(QString::number(id));
  return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Goes directly to the given widget, so it does not depend on which window has the focus.
void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

TEST(CSharingViolationDialog, ShowsItsTextsAndButtons) {
  CSharingViolationDialog dialog(u"/data/LOG/L0000001.IDX", u"/data/LOG/L0000002.IDX");
  EXPECT_EQ(dialog.objectName(), QStringLiteral("506"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("共有違反"));
  EXPECT_EQ(TextOf(&dialog, 1680), QStringLiteral("/data/LOG/L0000001.IDX"));
  EXPECT_EQ(TextOf(&dialog, 1681), QStringLiteral("/data/LOG/L0000002.IDX"));
  auto* retry = dialog.findChild<QPushButton*>(QStringLiteral("2"));
  auto* force = dialog.findChild<QPushButton*>(QStringLiteral("1"));
  ASSERT_NE(retry, nullptr);
  ASSERT_NE(force, nullptr);
  EXPECT_EQ(retry->text(), QStringLiteral("再試行"));
  EXPECT_TRUE(retry->isDefault());
  EXPECT_EQ(force->text(), QStringLiteral("強行"));
  QStringList texts;
  // The fixed texts are looked up by content among all the labels, so neither their ids nor their
  // order matter here.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  const QString kFixed[] = {
      QStringLiteral("ファイルの読み書きができません。他のプログラムがタルボのファイルを操作している可能性があります。"
                     "不特定のファイルをさわるソフトとタルボは同時には動作できません。以下のようなソフトが常駐していたら、"
                     "そのソフトを終了するか、またはタルボのファイル・フォルダをさわらないように設定してから"
                     "「再試行」を選んでください。"),
      QStringLiteral("・ウィルスチェックソフト"),
      QStringLiteral("・マイクロソフト FindFast"),
      QStringLiteral("・その他、不特定のファイルを操作するような常駐ソフト"),
      QStringLiteral("「強行」を選んだ場合、処理を正しく続行できません。ログや設定のデータが失われる危険があります。"),
  };
  for (const QString& text : kFixed) EXPECT_TRUE(texts.contains(text)) << text.toStdString();
}

// Escape and the close box count as retry, so dismissing the dialog never gives up the file
// operation. Only a click on the force button returns false.
TEST(CSharingViolationDialog, EveryWayOutButForceRetries) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> act;
    bool retry;
  };
  const Case kCases[] = {
      {"escape", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }, true},
      {"enter", [](QWidget* d) { PressKey(d, Qt::Key_Return); }, true},
      {"close box", [](QWidget* d) { d->close(); }, true},
      {"retry button", [](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("2"))->click(); }, true},
      {"force button", [](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("1"))->click(); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Shows that the answer came from this dialog and not from a path that returns without asking.
    bool sawDialog = false;
    test::WhenModalAppears([&](QWidget* modal) {
      sawDialog = modal->objectName() == QStringLiteral("506");
      c.act(modal);
    });
    EXPECT_EQ(PromptSharingViolationDialog(u"/tmp/file", u""), c.retry);
    EXPECT_TRUE(sawDialog);
  }
}

// Off the user interface thread the answer is false, the same as force, so the caller gives up and
// does not retry. No callback is registered here, because no dialog may appear.
TEST(CSharingViolationDialog, NeverShownOffTheUserInterfaceThread) {
  {
    // Marks the current thread for the length of this block, so the refusal is tested even on the
    // thread that runs the tests.
    AccessThreadScope access;
    EXPECT_FALSE(PromptSharingViolationDialog(u"/tmp/file", u""));
  }
  // Starts as true so that false can only come from the worker. The join comes before the read,
  // which keeps the two threads from touching it at once.
  bool answer = true;
  std::thread worker([&] { answer = PromptSharingViolationDialog(u"/tmp/file", u""); });
  worker.join();
  EXPECT_FALSE(answer);
}

TEST(QtUserPrompt, RetryAfterTheOtherOpenLetsGoSucceeds) {
  test::TempDir dir;
  const auto path = dir / "SETTING.DAT";
  test::WriteFileBytes(path, "x");
  // Held by pointer so that the callback can close the file while writer.Open is still waiting for
  // the dialog's answer.
  auto holder = std::make_unique<CXXFile>(65536);
  ASSERT_TRUE(holder->Open(path, CFileMode::modeRead));  // lets others read only

  QtUserPrompt prompt;
  // The prompt is a local object, so the previous one must be put back before the test ends, or
  // the current prompt would dangle.
  UserPrompt* previous = SetCurrentPrompt(&prompt);
  QString shownPath;
  test::WhenModalAppears([&](QWidget* modal) {
    shownPath = TextOf(modal, 1680);
    holder.reset();  // the other program lets go, then the user retries
    // Escape means retry, so the holder has to be gone before this key: the next attempt would
    // otherwise meet the same conflict.
    PressKey(modal, Qt::Key_Escape);
  });
  CCFile writer;
  // One call covers the whole round: the first attempt conflicts, the prompt answers true, and the
  // second attempt succeeds.
  EXPECT_TRUE(writer.Open(path, CCFile::modeWrite));
  EXPECT_EQ(shownPath, ToQString(WideFromPath(path)));
  SetCurrentPrompt(previous);
}

// The holder stays open for the whole test, so force cannot obtain the file. Open fails and
// reports the sharing violation as its cause.
TEST(QtUserPrompt, ForceGivesUpWhileTheFileIsHeld) {
  test::TempDir dir;
  const auto path = dir / "TODOLIST.DAT";
  test::WriteFileBytes(path, "x");
  CXXFile holder(65536);
  ASSERT_TRUE(holder.Open(path, CFileMode::modeRead));
  QtUserPrompt prompt;
  UserPrompt* previous = SetCurrentPrompt(&prompt);
  test::WhenModalAppears([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("1"))->click(); });
  // Starts with the cause none, so the cause checked below must have been set by Open.
  CFileException error(CFileException::none, 0, {});
  CCFile writer;
  EXPECT_FALSE(writer.Open(path, CCFile::modeWrite, &error));
  EXPECT_EQ(error.GetCause(), CFileException::sharingViolation);
  SetCurrentPrompt(previous);
}

TEST(QtUserPrompt, MessageBoxesAnswer) {
  QtUserPrompt prompt;
  struct Case {
    const char* name;
    std::function<bool()> ask;
    int key;
    bool answer;
  };
  // Return takes the default button, which the second argument of YesNo chooses. Escape answers
  // false even where yes is the default.
  const Case kCases[] = {
      {"yes/no escape", [&] { return prompt.YesNo(u"削除しますか？", true); }, Qt::Key_Escape, false},
      {"yes/no default yes", [&] { return prompt.YesNo(u"削除しますか？", true); }, Qt::Key_Return, true},
      {"yes/no default no", [&] { return prompt.YesNo(u"削除しますか？", false); }, Qt::Key_Return, false},
      {"ok/cancel enter", [&] { return prompt.OkCancel(u"続けますか？"); }, Qt::Key_Return, true},
      {"ok/cancel escape", [&] { return prompt.OkCancel(u"続けますか？"); }, Qt::Key_Escape, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QString text;
    test::WhenModalAppears([&](QWidget* modal) {
      // A message box can hold more than one label, so all their texts are joined. Both questions
      // end in the "か？" checked below.
      for (const QLabel* label : modal->findChildren<QLabel*>()) text += label->text();
      PressKey(modal, c.key);
    });
    EXPECT_EQ(c.ask(), c.answer);
    EXPECT_TRUE(text.contains(QStringLiteral("か？")));
  }
  // Message returns no answer, so the flag is the only proof that a box appeared.
  bool closed = false;
  test::WhenModalAppears([&](QWidget* modal) {
    closed = true;
    PressKey(modal, Qt::Key_Return);
  });
  prompt.Message(u"終わりました。", UserPrompt::Kind::Information);
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace taruvo
