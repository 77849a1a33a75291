// The EML output's questions: a browsed path split into folder and prefix,
// the path page's checks (a missing folder, the first serial after earlier
// outputs of any case, numbers past seven digits, a folder where no file
// can be made), the wizard's pages with the buttons they offer and the go
// flag at the end, and the append-or-overwrite dialog's three answers.
#include "ui/output/COutEmlWizard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "ui/output/COverrideConfirmDialog.h"
#include "ui/output/EmlOutputPath.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// A trailing run of exactly seven digits counts as a serial and is cut, but only when something is
// left before it. So "mail0000012" becomes "mail", "1234567" stays whole because cutting it would
// leave an empty prefix, and "mail000012" keeps its six digits. The extension goes in either case
// of letters.
TEST(EmlOutputWizardTest, ABrowsedPathGivesFolderAndPrefix) {
  struct Case {
    const char* name;
    const char* chosen;
    const char* folder;
    std::u16string prefix;
  };
  const Case cases[] = {
      {"a plain name", "/out/mail.eml", "/out", u"mail"},
      {"no extension", "/out/mail", "/out", u"mail"},
      {"an earlier output's serial", "/out/mail0000012.EML", "/out", u"mail"},
      {"seven digits alone are a name", "/out/1234567.eml", "/out", u"1234567"},
      {"six digits stay", "/out/mail000012.eml", "/out", u"mail000012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [folder, prefix] = SplitEmlBrowsePath(c.chosen);
    EXPECT_EQ(folder, fs::path(c.folder));
    EXPECT_EQ(prefix, c.prefix);
  }
}

TEST(EmlOutputWizardTest, ThePathPageChecksFolderNumbersAndTheFirstFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "mail0000005.eml", "x");
  test::WriteFileBytes(dir / "MAIL0000007.EML", "x");
  test::WriteFileBytes(dir / "full9999995.eml", "x");
  fs::create_directory(dir / "locked");
  ::chmod((dir / "locked").c_str(), 0500);
  // Root may write despite mode 0500, so the locked-folder check further down runs only where the
  // mode really blocks writing.
  const bool lockedWorks = ::access((dir / "locked").c_str(), W_OK) != 0;  // not so for root
  struct Case {
    const char* name;
    fs::path folder;
    std::u16string prefix;
    uint32_t mimeCount;
    std::optional<std::u16string> refusal;
    // Zero means the row does not check the number; it is not an expected value.
    uint32_t first;
  };
  // The "mail" rows start at 8 because MAIL0000007.EML holds the highest number although its case
  // differs. For "full" the next number is 9999996: four mails end at 9999999, while a fifth would
  // need 10000000. The overflow row still expects nextNumber to be set, so the number is worked
  // out even when the answer is a refusal.
  const Case cases[] = {
      {"a missing folder", dir / "absent", u"mail", 3, kEmlFolderMissing, 0},
      {"a file for a folder", dir / "mail0000005.eml", u"mail", 3, kEmlFolderMissing, 0},
      {"after earlier outputs of any case", dir.Path(), u"mail", 3, std::nullopt, 8},
      {"a new prefix starts at 1", dir.Path(), u"other", 3, std::nullopt, 1},
      {"the last fits", dir.Path(), u"full", 4, std::nullopt, 9999996},
      {"past seven digits", dir.Path(), u"full", 5, kEmlNumbersOverflow, 9999996},
      {"a prefix that leaves the folder", dir.Path(), u"../up", 1, kEmlFileNotCreatable, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EMLOUTPUTJOB job;
    job.mimeCount = c.mimeCount;
    EXPECT_EQ(PrepareEmlOutputPath(job, c.folder, c.prefix), c.refusal);
    if (c.first != 0) {
      EXPECT_EQ(job.nextNumber, c.first);
    }
  }
  // The accepted rows started at mail0000008 and other0000001, so these are the names a leftover
  // from the check would have.
  EXPECT_FALSE(fs::exists(dir / "mail0000008.eml")) << "the trial file is removed";
  EXPECT_FALSE(fs::exists(dir / "other0000001.eml"));
  // Mode 0500 lets the folder be listed and entered but not written to. The folder therefore
  // exists, and the refusal has to come from failing to make the file in it.
  if (lockedWorks) {
    EMLOUTPUTJOB job;
    job.mimeCount = 1;
    EXPECT_EQ(PrepareEmlOutputPath(job, dir / "locked", u"mail"), std::u16string(kEmlFileNotCreatable));
  }
  ::chmod((dir / "locked").c_str(), 0700);
}

TEST(EmlOutputWizardTest, EarlierOutputsCountOnlyWithThePrefixAndSevenDigits) {
  struct Case {
    std::vector<const char*> files;
    uint32_t first;
  };
  // In the second row only mail0000007.eml counts, giving 8: the others have six digits, another
  // prefix, eight digits or another extension. An empty folder gives 1. The last row gives 0,
  // which stands for no number left after 9999999.
  const Case cases[] = {
      {{"mail0000007.eml", "MAIL0000012.EML"}, 13},
      {{"mail0000007.eml", "mail000012.eml", "mailx0000099.eml", "mail00000123.eml", "mail0000099.txt"}, 8},
      {{"Mail0000003.Eml"}, 4},
      {{}, 1},
      {{"mail9999999.eml"}, 0},
  };
  for (const Case& c : cases) {
    // Each row gets its own folder, since files left from an earlier row would raise the next
    // row's number.
    test::TempDir dir;
    std::string listed;
    for (const char* name : c.files) {
      test::WriteFileBytes(dir / name, "x");
      listed += std::string(name) + " ";
    }
    SCOPED_TRACE(listed);
    EXPECT_EQ(FirstFreeEmlNumber(dir.Path(), u"mail"), c.first);
  }
  // With numbers up to 9,999,990, nine more mails fit and ten do not.
  test::TempDir dir;
  test::WriteFileBytes(dir / "mail9999990.eml", "x");
  // The next number is 9999991. Nine mails end at 9999991 + 9 - 1 = 9999999, the last seven-digit
  // number; ten would end at 10000000.
  for (const auto& [count, refused] : {std::pair{10u, true}, std::pair{9u, false}}) {
    EMLOUTPUTJOB job;
    job.mimeCount = count;
    const std::optional<std::u16string> refusal = PrepareEmlOutputPath(job, dir.Path(), u"mail");
    EXPECT_EQ(refusal.has_value(), refused) << count;
    if (!refused) {
      EXPECT_EQ(MakeEmlFileName(job, job.nextNumber + count - 1), u"mail9999999.eml");
    }
  }
}

// The wizard with its three pages, all built on the caller's job, which must outlive this object.
// The pages are made with new and handed to the sheet through AddPage; the pointers kept here are
// for looking at them and are not deleted here.
struct EmlWizardPages {
  CXWizardSheet sheet;
  COutEmlStartPage* start;
  COutEmlPathnamePage* path;
  COutEmlConfirmPage* confirm;
  explicit EmlWizardPages(EMLOUTPUTJOB& job)
      : start(new COutEmlStartPage(job)), path(new COutEmlPathnamePage(job)), confirm(new COutEmlConfirmPage(job)) {
    sheet.AddPage(start);
    sheet.AddPage(path);
    sheet.AddPage(confirm);
  }
  // The sheet's buttons carry their decimal id as object name. A wrong id gives null, which the
  // callers here use unchecked.
  QPushButton* Button(int id) { return sheet.findChild<QPushButton*>(QString::number(id)); }
  QLineEdit* Field(const char* name) { return sheet.findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

// One job runs through all the pages: the counts set here shape the first message, the path page
// fills in folder and numbers, and Finish sets go. The message speaks of 3 mails although the job
// also holds 2 that are not MIME.
TEST(EmlOutputWizardTest, ThePagesOfferTheirButtonsAndFinishingSetsGo) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  EMLOUTPUTJOB job;
  job.mimeCount = 3;
  job.nonMimeCount = 2;
  EmlWizardPages w(job);
  EXPECT_EQ(w.sheet.CurrentPage(), w.start);
  EXPECT_EQ(w.start->findChild<QLabel*>("message")->text(),
            QStringLiteral("3個のメールを3個のファイルに出力します。\r\n\r\nよろしければ「次へ」を押してください。"));
  EXPECT_TRUE(w.Button(CXWizardSheet::kNextId)->isEnabled());
  w.sheet.Next();
  ASSERT_EQ(w.sheet.CurrentPage(), w.path);
  // Both fields are needed before Next.
  EXPECT_FALSE(w.Button(CXWizardSheet::kNextId)->isEnabled());
  // Filling both fields is enough to enable Next; whether the folder exists is checked only when
  // Next is pressed.
  w.Field("folder")->setText(QString::fromStdString((dir / "absent").string()));
  w.Field("prefix")->setText(QStringLiteral("mail"));
  EXPECT_TRUE(w.Button(CXWizardSheet::kNextId)->isEnabled());
  w.sheet.Next();
  EXPECT_EQ(w.sheet.CurrentPage(), w.path) << "a missing folder keeps the page";
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kEmlFolderMissing);
  // The browse button's path fills both fields.
  w.path->browse = [&] { return std::optional<fs::path>(dir / "mail0000041.eml"); };
  // The browsed name loses its serial, so the prefix is "mail" again, and the folder field changes
  // from the absent folder to the real one. That is what lets the following Next pass.
  w.path->findChild<QPushButton*>("browse")->click();
  EXPECT_EQ(w.Field("prefix")->text(), QStringLiteral("mail"));
  w.sheet.Next();
  ASSERT_EQ(w.sheet.CurrentPage(), w.confirm);
  // The browsed serial 41 has no influence: no file of that prefix is in the folder, so three
  // mails get the numbers 1 to 3.
  const QString summary = w.confirm->findChild<QLabel*>("summary")->text();
  EXPECT_TRUE(summary.contains(QStringLiteral("mail0000001.eml\nから\nmail0000003.eml"))) << summary.toStdString();
  EXPECT_EQ(job.go, 0u);
  w.sheet.Finish();
  EXPECT_EQ(job.go, 1u);
  EXPECT_EQ(job.folder, dir.Path());
}

TEST(EmlOutputWizardTest, NothingToWriteOffersOnlyCancel) {
  EMLOUTPUTJOB job;
  job.nonMimeCount = 2;
  EmlWizardPages w(job);
  EXPECT_EQ(w.start->findChild<QLabel*>("message")->text(), QStringLiteral("出力できるメールがありません。"));
  EXPECT_FALSE(w.Button(CXWizardSheet::kNextId)->isEnabled());
  // Calling Next directly goes round the disabled button, so this shows that the sheet itself
  // stays on the page too.
  w.sheet.Next();
  EXPECT_EQ(w.sheet.CurrentPage(), w.start);
}

TEST(EmlOutputWizardTest, TheOverwriteQuestionAnswersWithItsButtons) {
  struct Case {
    const char* name;
    const char* button;
    int answer;
  };
  // The object name of each button is also the number that Ask returns for it.
  const Case cases[] = {{"append", "796", 796}, {"overwrite", "797", 797}, {"cancel", "2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COverrideConfirmDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ファイルへの出力"));
    // The click has to be arranged before Ask is called, because Ask returns only with an answer.
    test::WhenDialogNamed(QStringLiteral("258"), [&](QWidget* shown) {
      shown->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
    });
    EXPECT_EQ(dialog.Ask(), c.answer);
  }
}

}  // namespace
}  // namespace taruvo
