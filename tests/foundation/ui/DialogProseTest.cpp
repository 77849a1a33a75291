// The prose of a dialog laid out by the program, offscreen: a wrapping
// label shows its text broken between words and lies inside its dialog,
// whether the text was there as the dialog showed, was set while it shows,
// or stood on a page shown later; a label the program emptied gives its
// width back.
#include "foundation/ui/DialogProse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "foundation/ui/SentenceLabel.h"
#include "tests/support/ui/ProseCheck.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

const QString kNote = QStringLiteral(
    "ファイルを「開く」とコンピュータウィルスに感染する可能性があります。"
    "不審なファイルを不用意に開かないようにご注意ください。");

// A dialog of two pages, each with a wrapping label, the second page hidden.
struct TwoPages {
  QDialog dialog;
  QStackedWidget* pages = new QStackedWidget;
  QLabel* first = new QLabel;
  QLabel* second = new QLabel;
  TwoPages() {
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(pages);
    for (QLabel* label : {first, second}) {
      label->setWordWrap(true);
      auto* page = new QWidget;
      (new QVBoxLayout(page))->addWidget(label);
      pages->addWidget(page);
    }
  }
};

// Lets the layout requests of a change run until the dialog's size holds.
void Settle(QDialog& dialog) {
  ASSERT_TRUE(test::WaitUntil([&] {
    const QSize before = dialog.size();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return dialog.isVisible() && dialog.size() == before;
  }));
}

void ExpectShownWhole(const QDialog& dialog, const QLabel& label) {
  EXPECT_EQ(ProseSource(label), kNote);
  test::ExpectLabelWellBroken(label, ProseSource(label));
  const QRect text(label.mapTo(&dialog, label.contentsRect().topLeft()), label.contentsRect().size());
  EXPECT_TRUE(dialog.rect().contains(text)) << "the label reaches past the dialog's edge";
}

TEST(DialogProse, AWrappingLabelIsBrokenBetweenWordsWheneverItsTextShows) {
  auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const std::unique_ptr<QObject> layout(LayOutEveryDialogProse(application));
  struct Case {
    const char* name;
    std::function<QLabel*(TwoPages&)> show;
  };
  const Case kCases[] = {
      {"the text there as the dialog shows",
       [](TwoPages& d) {
         d.first->setText(kNote);
         d.dialog.show();
         return d.first;
       }},
      {"the text set while the dialog shows",
       [](TwoPages& d) {
         d.first->setText(QStringLiteral("準備中"));
         d.dialog.show();
         Settle(d.dialog);
         d.first->setText(kNote);
         return d.first;
       }},
      {"the text on a page shown later",
       [](TwoPages& d) {
         d.first->setText(QStringLiteral("準備中"));
         d.second->setText(kNote);
         d.dialog.show();
         Settle(d.dialog);
         d.pages->setCurrentIndex(1);
         return d.second;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TwoPages d;
    QLabel* label = c.show(d);
    Settle(d.dialog);
    ExpectShownWhole(d.dialog, *label);
  }
}

TEST(DialogProse, AnEmptiedLabelGivesItsWidthBack) {
  auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const std::unique_ptr<QObject> layout(LayOutEveryDialogProse(application));
  TwoPages d;
  d.first->setText(kNote);
  d.dialog.show();
  Settle(d.dialog);
  ASSERT_GT(d.first->minimumWidth(), 0);
  d.first->clear();
  Settle(d.dialog);
  EXPECT_EQ(d.first->minimumWidth(), 0);
}

}  // namespace
}  // namespace taruvo
