// Every number edit of the settings sheets that holds a range: text that is
// no number gets the integer message and a number outside gets the range
// message, on each page of each sheet, and the sheet stays open.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>
#include <memory>

#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditorSettingsPages.h"
#include "foundation/settings/AppSettings.h"
#include "options/autopilot/AutoPilotSettingsSheet.h"
#include "options/controlcenter/ControlCenterSettingsSheet.h"
#include "options/editor/EditorSettingsSheet.h"
#include "options/mailwindow/MailWindowSettingsSheet.h"
#include "options/other/OtherSettingsSheet.h"
#include "platform/services/SecretStore.h"
#include "tests/options/FakeNetworkManager.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtChildren.h"

namespace taruvo::test {
namespace {

// Types five bad texts into fifteen ranged number edits, one at a time, and checks the single
// message that comes back. For each pair a fresh RangedSheetSources supplies what the sheets are
// built over, and its Confirm opens the sheet, changes the one edit, confirms and returns the
// recorded messages. Four kinds of sheet go through Make and a click on a button, while the editor
// sheet is told directly to store its pages. Both ways end in the same message list and accepted
// flag, so one table serves all five kinds.
enum class RangedSheet { kMailWindow, kControlCenter, kOther, kAutoPilot, kEditor };

// What the sheets are made from.
struct RangedSheetSources {
  TempDir dir;
  AppSettings settings;
  CTBrowserCustomizeData customize;
  std::unique_ptr<CTBKCustomizeList> browseKeys = CTBKCustomizeList::MakeDefault();
  std::unique_ptr<CTediKeyCustomizeList> editKeys = CTediKeyCustomizeList::MakeDefault();
  CDefaultFolderData folders{u"/data"};
  FakeNetworkManager nm;
  MemorySecretStore secrets;
  // The initialiser does the work here: it installs the in-memory store as the current one and
  // keeps the old one for the destructor. It has to stand after secrets, whose address it hands
  // over.
  SecretStore* previous = SetCurrentSecretStore(&secrets);
  // Built from the options of nm, so nm has to be declared earlier.
  NmcliDialUpEntries entries{nm.Options()};

  RangedSheetSources() { ResetSettings(settings); }
  // The destructor body runs before the members are destroyed, so the current store no longer
  // points at secrets when secrets goes.
  ~RangedSheetSources() { SetCurrentSecretStore(previous); }

  std::unique_ptr<PropertySheet> Make(RangedSheet sheet) {
    switch (sheet) {
      case RangedSheet::kMailWindow:
        return std::make_unique<MailWindowSettingsSheet>(customize, *browseKeys, u"、。", u"「", nullptr, dir.Path());
      case RangedSheet::kControlCenter:
        return std::make_unique<ControlCenterSettingsSheet>(settings, dir.Path());
      case RangedSheet::kOther:
        return std::make_unique<OtherSettingsSheet>(settings, folders, COptionOtherOtherDialog::Hooks{}, dir.Path());
      case RangedSheet::kAutoPilot:
        return std::make_unique<AutoPilotSettingsSheet>(settings, dir.Path(), entries, secrets, [] {});
      case RangedSheet::kEditor:
        // The editor sheet has no place in this switch and would give null; Confirm handles that
        // kind itself and does not call Make for it.
        break;
    }
    return nullptr;
  }

  // The edit on the page takes text and the sheet is confirmed; what was
  // told, and whether the sheet let go.
  std::vector<std::u16string> Confirm(RangedSheet kind, int page, const char* edit, const QString& text, bool& accepted) {
    // In place before any sheet exists, so a message told at any moment of the run is recorded.
    ScriptedPrompt prompt;
    if (kind == RangedSheet::kEditor) {
      EditorSettingsSheet sheet(settings, *editKeys, nullptr, dir.Path());
      // Indexed by the sheet's own page constants. Only the slots for the input page and the form
      // page are filled, so a new editor row in the table for another page needs its slot filled
      // here first.
      QWidget* pages[] = {nullptr, nullptr, sheet.InputPage(), nullptr, sheet.FormPage()};
      ChildNamed<QLineEdit>(*pages[page], edit)->setText(text);
      bool breakCharacters = false;
      accepted = sheet.StorePages(breakCharacters);
    } else {
      std::unique_ptr<PropertySheet> sheet = Make(kind);
      sheet->show();
      sheet->Tabs().setCurrentIndex(page);
      ChildNamed<QLineEdit>(*sheet->Page(page), edit)->setText(text);
      ChildNamed<QPushButton>(*sheet, "1")->click();
      // The sheet is shown without a modal loop, so its result can be read right after the click;
      // a sheet that stayed open has not been given the Accepted result.
      accepted = sheet->result() == QDialog::Accepted;
      // The refusal must leave the user on the page with the bad number.
      EXPECT_EQ(sheet->Tabs().currentIndex(), page);
    }
    std::vector<std::u16string> told;
    for (const ScriptedPrompt::Asked& asked : prompt.History()) told.push_back(asked.text);
    return told;
  }
};

TEST(RangedNumberEdits, NoNumberIsToldAsSuchAndANumberOutsideByItsRange) {
  struct Edit {
    const char* name;
    RangedSheet sheet;
    int page;
    const char* edit;
    int32_t low, high;
  };
  const Edit kEdits[] = {
      {"icon pane width", RangedSheet::kMailWindow, MailWindowSettingsSheet::kLayoutPage, "CxFIList", 0, 1000},
      {"icon pane height", RangedSheet::kMailWindow, MailWindowSettingsSheet::kLayoutPage, "CyFIList", 0, 1000},
      {"zoom at first", RangedSheet::kMailWindow, MailWindowSettingsSheet::kLayoutPage, "ZoomInit", 0, 100},
      {"zoom of the titles", RangedSheet::kMailWindow, MailWindowSettingsSheet::kLayoutPage, "ZoomTitle", 0, 100},
      {"zoom of the text", RangedSheet::kMailWindow, MailWindowSettingsSheet::kLayoutPage, "ZoomText", 0, 100},
      {"title wheel amount", RangedSheet::kMailWindow, MailWindowSettingsSheet::kInputPage, "TitleWheelSetting", 1, 32767},
      {"text wheel amount", RangedSheet::kMailWindow, MailWindowSettingsSheet::kInputPage, "TextWheelSetting", 1, 32767},
      {"control center wheel amount", RangedSheet::kControlCenter, ControlCenterSettingsSheet::kInputPage, "1719", 1,
       32768},
      {"windows open at once", RangedSheet::kOther, OtherSettingsSheet::kChildWindowPage, "MaxWindows", 1, 30},
      {"dial-up retry wait", RangedSheet::kAutoPilot, AutoPilotSettingsSheet::kDialUpPage, "RASRetryWait", 0, 99999999},
      {"dial-up retries", RangedSheet::kAutoPilot, AutoPilotSettingsSheet::kDialUpPage, "RASRetryCount", 0, 99999999},
      {"wait after dialling", RangedSheet::kAutoPilot, AutoPilotSettingsSheet::kDialUpPage, "WaitAfterRAS", 0, 99999999},
      {"editor columns", RangedSheet::kEditor, EditorSettingsSheet::kFormPage, "1568", 32, 78},
      {"editor hanging margin", RangedSheet::kEditor, EditorSettingsSheet::kFormPage, "1245", 0, 8},
      {"editor wheel amount", RangedSheet::kEditor, EditorSettingsSheet::kInputPage, "1719", 1, 32767},
  };
  for (const Edit& e : kEdits) {
    SCOPED_TRACE(e.name);
    // The two numbers lie just outside the range: for the editor columns, 32 to 78, they are 31
    // and 79. Widening to 64 bits first keeps the step from overflowing even for a limit at the
    // end of int32_t.
    const struct {
      const char* name;
      QString text;
      std::u16string message;
    } kTyped[] = {
        {"letters", QStringLiteral("abc"), std::u16string(kIntegerMessage)},
        {"empty", QString(), std::u16string(kIntegerMessage)},
        {"a fraction", QStringLiteral("1.5"), std::u16string(kIntegerMessage)},
        {"below", QString::number(static_cast<int64_t>(e.low) - 1), RangeMessage(e.low, e.high)},
        {"above", QString::number(static_cast<int64_t>(e.high) + 1), RangeMessage(e.low, e.high)},
    };
    for (const auto& typed : kTyped) {
      SCOPED_TRACE(typed.name);
      // New sources for every text, so nothing stored or changed by one attempt reaches the next.
      RangedSheetSources sources;
      // Starts as true, so the check below passes only if Confirm really reported a refusal.
      bool accepted = true;
      const std::vector<std::u16string> told = sources.Confirm(e.sheet, e.page, e.edit, typed.text, accepted);
      EXPECT_FALSE(accepted) << "the sheet let go";
      // Comparing the whole list also catches a message told twice or a second one from another
      // edit.
      EXPECT_EQ(told, std::vector<std::u16string>{typed.message});
    }
  }
}

}  // namespace
}  // namespace taruvo::test
