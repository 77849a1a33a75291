// Qt's own buttons speak Japanese once the catalogues are installed.
#include "foundation/ui/QtTranslations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace taruvo {
namespace {

TEST(QtTranslationsTest, MessageBoxButtonsAreJapanese) {
  QCoreApplication& app = *QCoreApplication::instance();
  // The catalogues go in before the box is built, because its buttons take their texts from the
  // translators installed at that time.
  ASSERT_TRUE(InstallQtJapaneseTranslations(app)) << "qt6-translations-l10n is not installed";
  struct Case { const char* name; QMessageBox::StandardButton button; const char16_t* text; };
  const Case kCases[] = {
      {"yes", QMessageBox::Yes, u"はい"},
      {"no", QMessageBox::No, u"いいえ"},
      {"cancel", QMessageBox::Cancel, u"キャンセル"},
  };
  QMessageBox box(QMessageBox::Question, QStringLiteral("タルボ"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QAbstractButton* button = box.button(c.button);
    ASSERT_NE(button, nullptr);
    // The label may carry more than the word, such as a mnemonic, so only containment is checked.
    EXPECT_TRUE(button->text().contains(QString::fromStdU16String(c.text))) << button->text().toStdString();
  }
  // The other tests of this program keep Qt's own texts.
  for (QTranslator* translator : app.findChildren<QTranslator*>()) {
    // The installed translators are found as children of the application. The list was gathered
    // before the loop, so deleting one does not disturb the walk.
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  // A new box shows that the removal worked: its Yes button no longer holds the Japanese word.
  QMessageBox english(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
  EXPECT_FALSE(english.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
}

}  // namespace
}  // namespace taruvo
