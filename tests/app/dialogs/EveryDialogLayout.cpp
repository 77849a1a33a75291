// Every dialog of the program and the installer on a 1024×768 screen,
// offscreen, laid out as the program lays them out: each wrapping label of
// every page is read back as it draws, line by line (no line of one or two
// characters, no line broken inside a word, a paragraph that fits kept on
// one line), and the dialog lies on the screen. The sources are read for
// their dialogs, so that one the walk does not open fails it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <functional>
#include <memory>
#include <set>

#include "foundation/ui/DialogProse.h"
#include "foundation/ui/MessageBoxLayout.h"
#include "foundation/ui/ScreenFit.h"
#include "foundation/ui/SentenceLabel.h"
#include "tests/app/dialogs/DialogRows.h"
#include "tests/app/dialogs/DialogSources.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/ProseCheck.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// The bases that are dialogs only as made in place or derived from.
const std::set<std::string> kDialogBases = {"QDialog", "CSGDialog", "CXWizardSheet", "PropertySheet"};

std::vector<DialogRow> AllRows() {
  std::vector<DialogRow> rows;
  for (auto part : {LowerDialogRows, SubsystemDialogRows, WindowDialogRows, ProgramDialogRows}) {
    for (DialogRow& row : part()) rows.push_back(std::move(row));
  }
  return rows;
}

// The prose labels shown now, each checked against the text it was given.
void LookAtLabels(QDialog& dialog) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty()) continue;
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(ProseSource(*label))) continue;
    SCOPED_TRACE(label->objectName().toStdString() + " " + ProseSource(*label).toStdString());
    ExpectLabelWellBroken(*label, ProseSource(*label));
    const QRect text(label->mapTo(&dialog, label->contentsRect().topLeft()), label->contentsRect().size());
    EXPECT_TRUE(dialog.rect().contains(text))
        << "the label at " << text.x() << "," << text.y() << " " << text.width() << "x" << text.height()
        << " reaches past the edge of its dialog, " << dialog.width() << "x" << dialog.height();
  }
}

// Whether a label's text has an access key: an "&" before a character
// other than another "&".
bool HasAccessKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return true;
    ++i;
  }
  return false;
}

// The labels of every page whose text has an access key, each with its
// buddy: without one the "&" shows as it is and the key does nothing.
void ExpectAccessKeyLabelsHaveBuddies(QDialog& dialog, std::set<std::string>& told) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->textFormat() == Qt::RichText || !HasAccessKey(label->text()) || label->buddy() != nullptr) continue;
    const std::string name = dialog.metaObject()->className() + std::string(" ") + label->text().toStdString();
    if (told.insert(name).second) ADD_FAILURE() << "the label \"" << label->text().toStdString() << "\" has no buddy";
  }
}

// Looks at the dialog as it opens, then at every page of every tab bar in turn.
void LookAtEveryPage(QDialog& dialog, const std::function<void()>& look) {
  look();
  for (QTabBar* tabs : dialog.findChildren<QTabBar*>()) {
    if (!tabs->isVisible()) continue;
    for (int page = 0; page < tabs->count(); ++page) {
      if (!tabs->isTabEnabled(page)) continue;
      tabs->setCurrentIndex(page);
      ASSERT_TRUE(WaitUntil([&] { return tabs->currentIndex() == page; }));
      SCOPED_TRACE(tabs->tabText(page).toStdString());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      look();
    }
  }
}

// Every page of every tab bar in turn, and the dialog on the screen.
void LookAtDialog(QDialog& dialog) {
  SCOPED_TRACE(dialog.windowTitle().toStdString());
  LookAtEveryPage(dialog, [&dialog] { LookAtLabels(dialog); });
  const QRect area = dialog.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(dialog.frameGeometry()))
      << "the dialog at " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
      << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " leaves the screen";
}

class EveryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // As the program sets itself up.
    m_fit.reset(KeepWindowsOnScreen(application));
    m_boxes.reset(LayOutEveryMessageBox(application));
    m_prose.reset(LayOutEveryDialogProse(application));
  }

 private:
  std::unique_ptr<QObject> m_fit, m_boxes, m_prose;
  // What a dialog would tell on opening (an empty list, a missing file).
  ScriptedPrompt m_prompt;
};

TEST_F(EveryDialog, TheScreenIsTheSmallOne) {
  EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
}

TEST_F(EveryDialog, EveryDialogOfTheSourcesIsWalked) {
  const SourceDialogs found = FindSourceDialogs(kDialogBases);
  // A sweep that found a handful read the wrong folder.
  ASSERT_GT(found.classes.size(), 50u);
  std::map<std::string, int> rowsOfFile;
  std::set<std::string> rowNames;
  for (const DialogRow& row : AllRows()) {
    EXPECT_TRUE(rowNames.insert(row.name).second) << "two rows for " << row.name;
    const size_t blank = row.name.find(' ');
    if (blank != std::string::npos) ++rowsOfFile[row.name.substr(0, blank)];
  }
  for (const auto& [name, file] : found.classes) {
    EXPECT_TRUE(rowNames.contains(name)) << "the dialog " << name << " (" << file << ") is not walked";
  }
  for (const std::string& name : rowNames) {
    if (name.find(' ') == std::string::npos) {
      EXPECT_TRUE(found.classes.contains(name)) << "a row for " << name << ", which is no dialog of the sources";
    }
  }
  std::set<std::string> files;
  for (const auto& [file, count] : found.madeInPlace) files.insert(file);
  for (const auto& [file, count] : rowsOfFile) files.insert(file);
  for (const std::string& file : files) {
    const int made = found.madeInPlace.contains(file) ? found.madeInPlace.at(file) : 0;
    const int walked = rowsOfFile.contains(file) ? rowsOfFile.at(file) : 0;
    EXPECT_EQ(walked, made) << file << " makes " << made << " dialog(s) in place; the walk opens " << walked;
  }
}

TEST_F(EveryDialog, EveryLabelWithAnAccessKeyHasItsBuddy) {
  std::set<std::string> told;
  for (const DialogRow& row : AllRows()) {
    SCOPED_TRACE(row.name);
    row.open([&told](QDialog& dialog) {
      LookAtEveryPage(dialog, [&] { ExpectAccessKeyLabelsHaveBuddies(dialog, told); });
    });
  }
}

TEST_F(EveryDialog, EveryWrappingLabelIsBrokenBetweenWordsAndTheDialogIsOnTheScreen) {
  for (const DialogRow& row : AllRows()) {
    SCOPED_TRACE(row.name);
    row.open([](QDialog& dialog) { LookAtDialog(dialog); });
  }
}

}  // namespace
}  // namespace taruvo::test
