// Windows shown without a title of their own take the program's name;
// titled windows and child widgets keep theirs.
#include "foundation/ui/UntitledWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <memory>

#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

TEST(UntitledWindows, AnUntitledWindowIsNamedAfterTheProgram) {
  auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const std::unique_ptr<QObject> titling(TitleUntitledWindows(application));
  struct Case {
    const char* name;
    QString title;
    QString shown;
  };
  const Case kCases[] = {
      {"untitled", QString(), QStringLiteral("タルボ")},
      {"titled", QStringLiteral("メール送信設定"), QStringLiteral("メール送信設定")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    dialog.setWindowTitle(c.title);
    auto* label = new QLabel(QStringLiteral("x"), &dialog);
    dialog.show();
    ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.windowTitle(), c.shown);
    EXPECT_TRUE(label->windowTitle().isEmpty()) << "a child keeps no title of its own";
  }
}

}  // namespace
}  // namespace taruvo
