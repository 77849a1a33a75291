/*
 * Measures the widest sentence of a label's text and checks that a dialog grows to hold it.
 * Sentences end at a full stop, a question mark or a line break, and the closing mark counts
 * towards the width.
 */
#include "foundation/ui/SentenceLabel.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "tests/support/ui/SentenceFit.h"

namespace taruvo {
namespace {

TEST(SentenceLabel, TheWidestSentenceIsMeasured) {
  struct Case {
    const char* name;
    QString text;
    QString widest;
  };
  const Case kCases[] = {
      {"one sentence without a mark", QStringLiteral("入力してください"), QStringLiteral("入力してください")},
      {"the mark stays with its sentence", QStringLiteral("短い。とても長い文です。"),
       QStringLiteral("とても長い文です。")},
      {"a question ends a sentence", QStringLiteral("時計は合っていますか？合っていない場合は時計を合わせて"),
       QStringLiteral("合っていない場合は時計を合わせて")},
      {"a line break ends a sentence", QStringLiteral("はじめの長い行です\n次"), QStringLiteral("はじめの長い行です")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QLabel label(c.text);
    // The expected width is measured in the label's own font, so the result does not depend on
    // which font the machine has.
    EXPECT_EQ(WidestSentence(label), QFontMetrics(label.font()).horizontalAdvance(c.widest));
  }
}

// In a box whose other contents are narrow, the label still keeps each
// sentence on one line.
TEST(SentenceLabel, ANarrowBoxIsWidenedToTheSentence) {
  // The "OK" label needs little width, so only the sentence label can make the box wide enough for
  // its longer second sentence.
  QDialog box;
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(NewSentenceLabel(
      QStringLiteral("タルボの設定の変更です。サーバー側に設定してあるパスワードを変更するものではありません。")));
  layout->addWidget(new QLabel(QStringLiteral("OK")));
  // The expected count is 1, though the box holds two labels.
  EXPECT_EQ(test::ExpectSentencesFit(box), 1);
}

}  // namespace
}  // namespace taruvo
