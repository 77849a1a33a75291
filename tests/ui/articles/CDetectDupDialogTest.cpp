// Dialog 2004 offscreen: its texts through the search and the result, the
// delete button offered only for a result with duplicates, and the wait for
// the choice ended by the delete button or by a dismissal.
#include "ui/articles/CDetectDupDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace taruvo {
namespace {

template <typename T>
T* DupControl(QWidget* dialog, int id) {
  T* found = dialog->findChild<T*>(QString::number(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

TEST(CDetectDupDialogTest, SearchThenResultThenChoice) {
  QMainWindow main;
  main.show();
  struct Case {
    size_t count;
    const char* status;
    bool deleteOffered;
  };
  const Case cases[] = {{0, "重複しているアーティクルはありません。", false}, {3, "3個のアーティクルが重複しています。", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    CDetectDupDialog dialog(u"受信箱", &main);
    EXPECT_FALSE(main.isEnabled()) << "the main window takes no input meanwhile";
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("重複検出"));
    EXPECT_EQ(DupControl<QLineEdit>(&dialog, CDetectDupDialog::kMailboxId)->text(), QStringLiteral("受信箱"));
    auto* status = DupControl<QLabel>(&dialog, CDetectDupDialog::kStatusId);
    auto* remove = DupControl<QPushButton>(&dialog, CDetectDupDialog::kDeleteId);
    auto* cancel = DupControl<QPushButton>(&dialog, 2);
    EXPECT_EQ(status->text(), QStringLiteral("準備中..."));
    EXPECT_FALSE(remove->isEnabled());
    dialog.StartPhase(2, 40);
    EXPECT_EQ(status->text(), QStringLiteral("重複アーティクル検出中(フェーズ2/2)"));
    EXPECT_FALSE(dialog.Step(20));
    EXPECT_EQ(DupControl<QProgressBar>(&dialog, CDetectDupDialog::kProgressId)->value(), 20);
    dialog.ShowResult(c.count);
    EXPECT_EQ(status->text(), QString::fromUtf8(c.status));
    EXPECT_EQ(remove->isEnabled(), c.deleteOffered);
    EXPECT_EQ(cancel->text(), QStringLiteral("閉じる"));
    QTimer::singleShot(0, &dialog, [&] { (c.deleteOffered ? remove : cancel)->click(); });
    EXPECT_EQ(dialog.WaitForChoice(), c.deleteOffered);
  }
  EXPECT_TRUE(main.isEnabled());
}

TEST(CDetectDupDialogTest, ACancelDuringTheSearchStopsItAndADismissalEndsTheWait) {
  CDetectDupDialog searching(u"x", nullptr);
  searching.StartPhase(1, 100);
  DupControl<QPushButton>(&searching, 2)->click();
  EXPECT_TRUE(searching.Step(10));
  EXPECT_TRUE(searching.IsCancelled());
  EXPECT_FALSE(DupControl<QPushButton>(&searching, CDetectDupDialog::kDeleteId)->isEnabled());

  // The end of the program dismisses the dialog; its wait ends without a
  // deletion.
  CDetectDupDialog waiting(u"x", nullptr);
  waiting.ShowResult(2);
  QTimer::singleShot(0, &waiting, [&] { waiting.reject(); });
  EXPECT_FALSE(waiting.WaitForChoice());
  EXPECT_FALSE(waiting.IsDeleteRequested());
}

}  // namespace
}  // namespace taruvo
