// The sending sheet offscreen: OK writes exactly the keys of the pages that
// were shown and Cancel nothing; the reply page's header fields and quoting
// radios; the forward page's histories in FWDLINES.DAT (a large file, no
// duplicates, removal); the hidden quoting controls still written; the
// reservation days refused when not a number; the column-count font.
#include "options/sending/SendingSettingsSheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "appcore/customize/ForwardLineHistory.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "options/sending/COptionSendFwdDialog.h"
#include "options/ProgramSettingsSheets.h"
#include "options/sending/SendingSettingsPages.h"
#include "tests/options/SettingsDiff.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "foundation/text/NumberText.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// Drives the sending sheet through its named controls and checks what reaches the settings and the
// forward line history on disk. SendingFixture keeps a temporary folder, default settings and one
// open sheet; a test opens the sheet, turns to a page, edits controls found with SendNamed,
// presses OK and reads the results back. The first test instead runs the sheet through
// ProgramSettingsSheets, with handlers that act once the dialogs appear. Turning to a page
// matters, because OK stores only pages that were shown.
template <class Control>
Control* SendNamed(const QWidget& parent, const char* name) {
  auto* control = parent.findChild<Control*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// The sheet is declared last and so destroyed first, while the settings it was built over still
// exist.
struct SendingFixture {
  TempDir dir;
  AppSettings settings;
  std::unique_ptr<SendingSettingsSheet> sheet;

  SendingFixture() { ResetSettings(settings); }
  // Opening again replaces the former sheet, so references and control pointers from an earlier
  // call are dead afterwards. The sheet is really shown because some tests ask whether controls
  // are visible.
  SendingSettingsSheet& Open() {
    sheet = std::make_unique<SendingSettingsSheet>(settings, dir.Path());
    sheet->show();
    return *sheet;
  }
  void ToPage(int page) { sheet->Tabs().setCurrentIndex(page); }
  void Ok() { SendNamed<QPushButton>(*sheet, "1")->click(); }
};

TEST(SendingSettingsSheet, OkWritesTheShownPagesKeysAndCancelWritesNothing) {
  // keys lists the settings expected to differ afterwards, not all that were stored: the forward
  // end line is written too, but it keeps its value and so is absent.
  struct Case {
    const char* name;
    bool confirm;
    bool visitAll;
    std::set<std::string> keys;
    bool historyWritten;
  };
  const Case cases[] = {
      {"OK after every page", true, true,
       {"ShowToName", "ToDoItemDuration", "IncludeDefaultSel", "IncludeMailHeaderField", "FwdStartLine", "FwdLeader",
        "FwdMethod", "SendMailFont"},
       true},
      {"OK on the first page only", true, false, {"ShowToName", "ToDoItemDuration"}, false},
      {"Cancel after every page", false, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendingFixture f;
    ASSERT_TRUE(SaveSettings(f.settings, f.dir.Path()));
    // The bytes on disk serve the Cancel case, and the key lines taken next serve the comparison
    // by key.
    const std::string beforeFile = ReadFileBytes(f.dir / "SETTING.DAT0");
    const auto before = SettingsLines(f.settings, f.dir.Path());
    ProgramSettingsSheets::Hooks hooks;
    // Points the sheets at the temporary folder, where the history is looked for below.
    hooks.dataFolder = f.dir.Path();
    ProgramSettingsSheets sheets(f.settings, hooks);
    // Registered before Show, since Show returns only with the outcome and the sheet has to be
    // operated while it is open.
    WhenDialogNamed(QStringLiteral("sendingSheet"), [&c](QWidget* widget) {
      auto& sheet = *static_cast<SendingSettingsSheet*>(widget);
      SendNamed<QCheckBox>(sheet, "ShowToName")->click();
      SendNamed<QLineEdit>(sheet, "ToDoItemDuration")->setText(QStringLiteral("30"));
      if (c.visitAll) {
        sheet.Tabs().setCurrentIndex(SendingSettingsSheet::kReplyPage);
        SendNamed<QRadioButton>(sheet, "IncludeDefaultSel0")->click();
        SendNamed<QPlainTextEdit>(sheet, "IncludeMailHeaderField")->setPlainText(QStringLiteral("From\nX-Mailer:\n"));
        sheet.Tabs().setCurrentIndex(SendingSettingsSheet::kForwardPage);
        SendNamed<QComboBox>(sheet, "FwdStartLine")->setEditText(QStringLiteral("-- forwarded --"));
        SendNamed<QLineEdit>(sheet, "FwdLeader")->setText(QStringLiteral("> "));
        SendNamed<QComboBox>(sheet, "FwdMethod")->setCurrentIndex(1);
        sheet.Tabs().setCurrentIndex(SendingSettingsSheet::kMiscPage);
        // The font dialog opens from inside the button's click, so its handler has to be waiting
        // before changeFont is pressed.
        WhenDialogNamed(QStringLiteral("sendMailFontDialog"), [](QWidget* fontWidget) {
          auto& dialog = *static_cast<QFontDialog*>(fontWidget);
          QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
          font.setPointSize(12);
          dialog.setCurrentFont(font);
          dialog.accept();
        });
        SendNamed<QPushButton>(sheet, "changeFont")->click();
      }
      // The buttons are found by object name: "1" confirms and "2" cancels.
      SendNamed<QPushButton>(sheet, c.confirm ? "1" : "2")->click();
    });
    EXPECT_EQ(sheets.Show(SettingsSheet::kSending, false), c.confirm);
    EXPECT_EQ(ChangedKeys(before, SettingsLines(f.settings, f.dir.Path())), c.keys);
    ASSERT_TRUE(SaveSettings(f.settings, f.dir.Path()));
    // After Cancel, saving the settings again must give the same file byte for byte, which is
    // stricter than finding no changed key.
    if (c.keys.empty()) EXPECT_EQ(ReadFileBytes(f.dir / "SETTING.DAT0"), beforeFile);
    ForwardLineHistory history;
    // Load doubles as the check for the file: it must fail when the forward page was not shown or
    // the sheet was cancelled.
    EXPECT_EQ(history.Load(f.dir.Path()), c.historyWritten);
    if (c.historyWritten) {
      EXPECT_EQ(history.startLines, std::vector<std::u16string>{u"-- forwarded --"});
      // The end line was not touched, yet confirming the page puts its default text into the
      // history as well.
      EXPECT_EQ(history.endLines, std::vector<std::u16string>{u"------ End of forwarded message ------"});
      EXPECT_EQ(f.settings.IncludeMailHeaderField, (std::vector<std::u16string>{u"From", u"X-Mailer"}));
      EXPECT_EQ(f.settings.FwdMethod, 1) << "the capsule method hides the quoting controls";
      EXPECT_EQ(f.settings.FwdLeader, u"> ") << "and their values are still written";
      // The size is held in tenths of a point, so the 12 points chosen in the font dialog become
      // 120.
      EXPECT_EQ(f.settings.SendMailFont.Size(), 120);
    }
  }
}

TEST(SendingSettingsSheet, HeaderFieldLinesAreTrimmedOfBlanksAndColons) {
  SendingFixture f;
  SendingSettingsSheet& sheet = f.Open();
  f.ToPage(SendingSettingsSheet::kReplyPage);
  auto* edit = SendNamed<QPlainTextEdit>(sheet, "IncludeMailHeaderField");
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("From\nReply-To\nTo\nCc\nSubject\n"));
  // Covers blanks and colons in any mixture: the last line begins with a full-width space and ends
  // in blank, colon, blank, and still gives "Cc". The empty line gives no entry, so five lines
  // become four fields.
  edit->setPlainText(QStringLiteral("From: \n To \nSubject::\n\n　Cc : \n"));
  f.ToPage(SendingSettingsSheet::kForwardPage);
  // Line ends with carriage returns must leave no trace in the names, and the blank line between
  // them is dropped.
  SendNamed<QPlainTextEdit>(sheet, "FwdMailHeaderField")->setPlainText(QStringLiteral("Date\r\n\r\nX-ML-Name:"));
  f.Ok();
  ASSERT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(f.settings.IncludeMailHeaderField, (std::vector<std::u16string>{u"From", u"To", u"Subject", u"Cc"}));
  EXPECT_EQ(f.settings.FwdMailHeaderField, (std::vector<std::u16string>{u"Date", u"X-ML-Name"}));
}

TEST(SendingSettingsSheet, AQuotingDefaultWithoutARadioShowsNoneAndOkStoresTheLastChoice) {
  SendingFixture f;
  // The value 1 matches no button although one is named IncludeDefaultNosel1, so the digit in a
  // radio's name must not be taken for the stored value.
  f.settings.IncludeDefaultNosel = 1;
  f.settings.IncludeDefaultSel = 7;
  SendingSettingsSheet& sheet = f.Open();
  f.ToPage(SendingSettingsSheet::kReplyPage);
  for (const char* name : {"IncludeDefaultNosel0", "IncludeDefaultNosel1", "IncludeDefaultNosel2", "IncludeDefaultSel0",
                           "IncludeDefaultSel1", "IncludeDefaultSel2", "IncludeDefaultSel3"}) {
    EXPECT_FALSE(SendNamed<QRadioButton>(sheet, name)->isChecked()) << name;
  }
  f.Ok();
  // With no radio checked, the page still writes a value: both settings go to 3 instead of keeping
  // 1 and 7.
  EXPECT_EQ(f.settings.IncludeDefaultNosel, 3);
  EXPECT_EQ(f.settings.IncludeDefaultSel, 3);
}

TEST(SendingSettingsSheet, TheReplyPageShowsTheFieldEditOnlyForListedFields) {
  SendingFixture f;
  SendingSettingsSheet& sheet = f.Open();
  f.ToPage(SendingSettingsSheet::kReplyPage);
  auto* edit = SendNamed<QPlainTextEdit>(sheet, "IncludeMailHeaderField");
  // Checked first to prove that the page is on screen; a control on a hidden page would count as
  // invisible too, and the later check would then mean nothing.
  EXPECT_TRUE(edit->isVisible());
  SendNamed<QComboBox>(sheet, "IncludeMailHeader")->setCurrentIndex(1);
  EXPECT_FALSE(edit->isVisible());
  SendNamed<QCheckBox>(sheet, "WrapIncludeLines")->click();
  EXPECT_FALSE(SendNamed<QCheckBox>(sheet, "IncludeNoWrapClickableString")->isVisible());
  f.Ok();
  EXPECT_EQ(f.settings.IncludeMailHeader, 1);
  EXPECT_EQ(f.settings.WrapIncludeLines, 0);
  EXPECT_EQ(f.settings.IncludeNoWrapClickableString, 1) << "hidden, still written as it stood";
}

TEST(SendingSettingsSheet, ForwardLinesGoFirstOnceAndRemovalClearsTheText) {
  SendingFixture f;
  ForwardLineHistory saved;
  // The second start line equals the default setting, so the page opens with a text that is
  // already in its history.
  saved.startLines = {u"--- begin ---", u"------ Start of forwarded message ------"};
  saved.endLines = {u"--- end ---"};
  ASSERT_TRUE(saved.Save(f.dir.Path()));
  {
    SendingSettingsSheet& sheet = f.Open();
    f.ToPage(SendingSettingsSheet::kForwardPage);
    auto* start = SendNamed<QComboBox>(sheet, "FwdStartLine");
    EXPECT_EQ(start->count(), 2);
    EXPECT_EQ(start->currentText(), QStringLiteral("------ Start of forwarded message ------"));
    auto* end = SendNamed<QComboBox>(sheet, "FwdEndLine");
    // Removal is tried both ways: an unlisted text only empties the edit and leaves the count at
    // 1, while the listed text takes its entry away and brings the count to 0.
    end->setEditText(QStringLiteral("not in the list"));
    SendNamed<QPushButton>(sheet, "removeEnd")->click();
    EXPECT_EQ(end->currentText(), QString()) << "a text not in the list is still cleared";
    EXPECT_EQ(end->count(), 1);
    end->setEditText(QStringLiteral("--- end ---"));
    SendNamed<QPushButton>(sheet, "removeEnd")->click();
    EXPECT_EQ(end->count(), 0);
    end->setEditText(QStringLiteral("=== end ==="));
    f.Ok();
  }
  ForwardLineHistory history;
  ASSERT_TRUE(history.Load(f.dir.Path()));
  // The order is compared too: the line that was used stays second and is not moved to the front.
  EXPECT_EQ(history.startLines, saved.startLines) << "a start line already there is not added again";
  EXPECT_EQ(history.endLines, std::vector<std::u16string>{u"=== end ==="});
  EXPECT_EQ(f.settings.FwdEndLine, u"=== end ===");

  {
    SendingSettingsSheet& sheet = f.Open();
    f.ToPage(SendingSettingsSheet::kForwardPage);
    SendNamed<QComboBox>(sheet, "FwdStartLine")->setEditText(QStringLiteral("*** fwd ***"));
    f.Ok();
  }
  SendingSettingsSheet& sheet = f.Open();
  f.ToPage(SendingSettingsSheet::kForwardPage);
  auto* start = SendNamed<QComboBox>(sheet, "FwdStartLine");
  // The two saved lines plus the one confirmed in the block before.
  ASSERT_EQ(start->count(), 3);
  EXPECT_EQ(start->itemText(0), QStringLiteral("*** fwd ***")) << "a new line is first next time";
}

TEST(SendingSettingsSheet, ALargeHistoryFileLoadsWhole) {
  SendingFixture f;
  ForwardLineHistory big;
  for (int i = 0; i < 5000; ++i) {
    big.startLines.push_back(u"start " + DecimalText(i));
    big.endLines.push_back(u"end " + DecimalText(i));
  }
  ASSERT_TRUE(big.Save(f.dir.Path()));
  SendingSettingsSheet& sheet = f.Open();
  f.ToPage(SendingSettingsSheet::kForwardPage);
  auto* start = SendNamed<QComboBox>(sheet, "FwdStartLine");
  auto* end = SendNamed<QComboBox>(sheet, "FwdEndLine");
  EXPECT_EQ(start->count(), 5000);
  EXPECT_EQ(end->count(), 5000);
  // The last entry shows that the list is neither cut short nor reordered.
  EXPECT_EQ(end->itemText(4999), QStringLiteral("end 4999"));
  f.Ok();
  ForwardLineHistory back;
  ASSERT_TRUE(back.Load(f.dir.Path()));
  // The default start line is not among the 5000, so OK puts it in front and makes 5001.
  EXPECT_EQ(back.startLines.size(), 5001u);
  EXPECT_EQ(back.startLines.front(), u"------ Start of forwarded message ------");
}

// Text that is no number is refused (never read as 0 days, which would
// remove every sent reservation); any whole number is taken as typed.
TEST(SendingSettingsSheet, ReservationDaysMustBeAWholeNumber) {
  // days is the setting expected after OK. The refused rows expect 14, the default, because a
  // refused text must leave the setting alone.
  struct Case {
    const char* text;
    bool refused;
    int32_t days;
  };
  // "l4" begins with a letter, not a one. Blanks around a number are accepted, so " 0 " gives 0,
  // and there is no lower limit, so -1 is stored.
  const Case kCases[] = {{"", true, 14},    {"l4", true, 14},   {"1.5", true, 14},
                         {" 0 ", false, 0}, {"-1", false, -1}, {"5000", false, 5000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    SendingFixture f;
    SendingSettingsSheet& sheet = f.Open();
    SendNamed<QLineEdit>(sheet, "ToDoItemDuration")->setText(QString::fromLatin1(c.text));
    ScriptedPrompt prompt;
    f.Ok();
    // Fatal on purpose: the next line reads the first message, which must exist.
    ASSERT_EQ(prompt.History().size(), c.refused ? 1u : 0u);
    if (c.refused) EXPECT_EQ(prompt.History()[0].text, kIntegerMessage);
    EXPECT_EQ(sheet.result() == QDialog::Accepted, !c.refused);
    EXPECT_EQ(f.settings.ToDoItemDuration, c.days);
  }
}

TEST(SendingSettingsSheet, TheFontBoxShowsWholePoints) {
  // 105 tenths are 10.5 points, and the fraction is cut off rather than rounded up, which gives
  // 10pt.
  EXPECT_EQ(COptionSendMiscDialog::FontText(CFontSpecifier(u"ＭＳ ゴシック", 105, false, false)),
            QStringLiteral("ＭＳ ゴシック 10pt"));
  SendingFixture f;
  SendingSettingsSheet& sheet = f.Open();
  f.ToPage(SendingSettingsSheet::kMiscPage);
  // The default font must come out in the same form when the page itself fills the box.
  EXPECT_EQ(SendNamed<QLineEdit>(sheet, "SendMailFont")->text(), QStringLiteral("ＭＳ ゴシック 10pt"));
}

}  // namespace
}  // namespace taruvo::test
