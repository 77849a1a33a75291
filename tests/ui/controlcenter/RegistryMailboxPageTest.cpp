// The mailbox page over the registry: its rows and counts, node reuse
// across rebuilds, and the open, properties, search and reservation commands.
#include "ui/controlcenter/RegistryMailboxPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/registry/RoomWindowOpener.h"
#include "store/services/MailDisplaySettings.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/SVTRNode.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"
#include "tests/support/ui/RecordingControlCenterServices.h"

namespace taruvo {
namespace {

// Drives the dialog's first page over a small registry and checks rows, selection and commands by
// what comes out of them. The fixture puts its own registry, window opener and services into
// process-wide slots before it builds the dialog, and takes the dialog down before it puts the old
// ones back. Commands reach the page through OnPageCommand or key events, registry and settings
// changes through the dialog's Notify. Results are read back as row texts and as the room ids that
// the opener and the services recorded. This opener reports success without making a window.
struct OpenedRooms final : RoomWindowOpener {
  std::vector<uint32_t> rooms;
  bool OpenWindow(const CRoomInfo& room, const std::filesystem::path&, bool) override {
    rooms.push_back(room.id);
    return true;
  }
};

struct MailboxPageFixture : testing::Test {
  CRoomInfoArray rooms;
  CRoomInfoArray* previousRooms = nullptr;
  OpenedRooms opened;
  RoomWindowOpener* previousOpener = nullptr;
  test::RecordingControlCenterServices services;
  ControlCenterServices* previousServices = nullptr;
  AppSettings settings;
  std::unique_ptr<CTCCDialog> dialog;

  void SetUp() override {
    CRoomInfo* receiving = rooms.GetRoom(1, true);
    // Room 1 gets the temporary flag and no name. The page is expected to leave it out, so at the
    // start row 0 is the root, row 1 is room 2 and row 2 is room 3.
    receiving->temporary = 1;
    CRoomInfo* alpha = rooms.GetRoom(2, true);
    alpha->name = u"alpha";
    // Three different numbers, so that a row text shows which count it was built from.
    alpha->counts[static_cast<size_t>(RoomCount::Records)] = 120;
    alpha->counts[static_cast<size_t>(RoomCount::Unread)] = 3;
    alpha->counts[static_cast<size_t>(RoomCount::Check)] = 9;
    rooms.GetRoom(3, true)->name = u"beta";
    // Each setter returns what was installed before, for TearDown to put back. They run before the
    // dialog is built, so whatever its pages read while they are made comes from this fixture.
    previousRooms = SetRoomRegistry(&rooms);
    previousOpener = SetRoomWindowOpener(&opened);
    previousServices = SetControlCenterServices(&services);
    // These settings are global too; resetting them here and in TearDown keeps a browse mode set
    // by one test out of the next.
    SetMailWindowSettings(MailWindowSettings{});
    ResetSettings(settings);
    dialog = std::make_unique<CTCCDialog>(settings);
  }
  void TearDown() override {
    // The dialog goes while the registry, opener and services are still installed, so nothing its
    // pages do on the way out meets the restored ones.
    dialog.reset();
    SetMailWindowSettings(MailWindowSettings{});
    SetControlCenterServices(previousServices);
    SetRoomWindowOpener(previousOpener);
    SetRoomRegistry(previousRooms);
  }
  // The cast is unchecked and relies on page 0 being the registry mailbox page.
  RegistryMailboxPage& Page() const { return static_cast<RegistryMailboxPage&>(*dialog->Page(0)); }
  // Turns the row into its item first, because GetItemText is asked by item and not by row.
  std::u16string TextOfRow(int row) {
    int item = -1;
    Page().GetRowItem(row, &item);
    std::u16string text;
    (void)static_cast<TrCtrlOwner&>(Page()).GetItemText(item, {}, nullptr, true, text);
    return text;
  }
  void PressKeyOnPage(int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&Page(), &press);
  }
  // Writes the selected flag of every row, not just the wanted one, so that earlier selections are
  // cleared as well.
  void SelectOnly(int row) {
    for (int r = 0; r < Page().GetRowCount(); ++r) Page().SetRowSelected(r, r == row);
    Page().SetCurrentAndAnchor(row, row);
    // As the control tells its owner after a click.
    Page().SelectionHandling();
  }
};

TEST_F(MailboxPageFixture, ListsTheRegistrysMailboxesWithTheirCountsUnderTheRoot) {
  ASSERT_EQ(Page().GetRowCount(), 3) << "the root and two mailboxes; the receiving room stays out";
  EXPECT_EQ(TextOfRow(0), u"メールボックス一覧");
  EXPECT_EQ(TextOfRow(1), u"(3/120) alpha");
  EXPECT_EQ(TextOfRow(2), u"(0/0) beta");
  EXPECT_TRUE(Page().GetRowItem(0)->flags & TRIF_NOMARKS);
  EXPECT_FALSE(Page().GetRowItem(1)->flags & TRIF_NOMARKS);

  MailWindowSettings modes;
  modes.viewModeCurrent = kModeCheck;
  SetMailWindowSettings(modes);
  // The text is read after this notification. Alpha's check count is 9, so its first number goes
  // from 3 to 9 while the total stays 120.
  dialog->Notify(kTCCBrowseMode);
  EXPECT_EQ(TextOfRow(1), u"(9/120) alpha") << "the first number follows the browse mode";
}

TEST_F(MailboxPageFixture, RebuildKeepsTheNodesTheirSelectionAndNewRooms) {
  SelectOnly(2);
  // Fresh nodes would give the same row texts, so only the address can show that the rebuild kept
  // this one.
  CSVTRNode* beta = Page().NodeOfRow(2);
  rooms.GetRoom(4, true)->name = u"gamma";
  dialog->Notify(kTCCRoomsChanged);
  ASSERT_EQ(Page().GetRowCount(), 4);
  EXPECT_EQ(Page().NodeOfRow(2), beta) << "the node of a room still listed is kept";
  EXPECT_TRUE(Page().GetRowItem(2)->flags & TRIF_SELECTED);
  EXPECT_EQ(TextOfRow(3), u"(0/0) gamma");
  // Without alpha the root, beta and gamma remain, hence three rows.
  rooms.RemoveRoom(2);
  dialog->Notify(kTCCRoomsChanged);
  EXPECT_EQ(Page().GetRowCount(), 3);
}

TEST_F(MailboxPageFixture, OpensOnlyASingleSelectedMailbox) {
  SelectOnly(1);
  Page().OnPageCommand(kCmdTCCOpen);
  // The list holds room ids, not rows: row 1 shows room 2.
  EXPECT_EQ(opened.rooms, std::vector<uint32_t>{2});
  PressKeyOnPage(Qt::Key_Return);
  EXPECT_EQ(opened.rooms, (std::vector<uint32_t>{2, 2})) << "Enter opens as a double click does";

  // The root: a double click neither opens nor expands; the command expands.
  Page().Collapse(0);
  SelectOnly(0);
  EXPECT_FALSE(static_cast<TrCtrlOwner&>(Page()).OnItemDblClk(0, {}));
  // Collapsed, only the root shows, so one row still means that the double click expanded nothing.
  EXPECT_EQ(Page().GetRowCount(), 1);
  EXPECT_EQ(opened.rooms.size(), 2u);
  Page().OnPageCommand(kCmdTCCOpen);
  EXPECT_EQ(Page().GetRowCount(), 3) << "the open command expands a collapsed branch";

  // The root is still selected, so this makes a selection of two, one of them a mailbox that would
  // open on its own.
  Page().SetRowSelected(1, true);
  Page().OnPageCommand(kCmdTCCOpen);
  EXPECT_EQ(opened.rooms.size(), 2u) << "two rows: nothing opens";
}

// Opening a mailbox (the command or Enter) clears the flag a clearing of
// the new marks set, so the next article of the new-article mode does not
// start over from the first mailbox.
TEST_F(MailboxPageFixture, OpeningAMailboxEndsTheRestartOfTheNewArticleMode) {
  // Installing applies the customisation to the windows' settings, which
  // go back as they were afterwards.
  const ReadingPaneSettings pane = CurrentReadingPaneSettings();
  const MailDisplaySettings display = CurrentMailDisplaySettings();
  CTBrowserCustomizeData customize;
  CTBrowserCustomizeData* previous = InstallBrowserCustomize(&customize);
  SelectOnly(1);
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Enter" : "the command");
    // Set again in each round, because the first opening cleared it and the Enter round would
    // otherwise prove nothing.
    customize.ForceFirstArticle = 1;
    if (byKey) {
      PressKeyOnPage(Qt::Key_Return);
    } else {
      Page().OnPageCommand(kCmdTCCOpen);
    }
    EXPECT_EQ(customize.ForceFirstArticle, 0);
  }
  (void)InstallBrowserCustomize(previous);
  // Written back only after the previous customisation is installed again, since installing can
  // change these settings too.
  SetReadingPaneSettings(pane);
  SetMailDisplaySettings(display);
  EXPECT_EQ(opened.rooms, (std::vector<uint32_t>{2, 2}));
}

TEST_F(MailboxPageFixture, SearchWithTheRootSelectedTakesEveryMailboxBelowIt) {
  Page().Collapse(0);
  SelectOnly(0);
  Page().OnPageCommand(kCmdTCCSearch);
  EXPECT_EQ(Page().GetRowCount(), 3) << "the branch opens";
  EXPECT_EQ(Page().GetSelectedCount(10), 3);
  ASSERT_EQ(services.searches.size(), 1u);
  // Three rows are selected but only two ids arrive: the root itself adds none.
  EXPECT_EQ(services.searches[0], (std::vector<uint32_t>{2, 3}));
}

TEST_F(MailboxPageFixture, PropertiesTwiceBringsTheOneSheetForward) {
  SelectOnly(1);
  // The room has reached the services through the selection alone, before any properties command
  // is sent.
  EXPECT_EQ(services.propertyRooms, std::vector<uint32_t>{2}) << "the sheet's list follows the selection";
  Page().OnPageCommand(kCmdTCCProperties);
  Page().OnPageCommand(kCmdTCCProperties);
  EXPECT_EQ(services.sheetsCreated, 1);
}

TEST_F(MailboxPageFixture, NewReservationIsPresetOnlyForOneMailbox) {
  SelectOnly(1);
  Page().OnPageCommand(kCmdTCCNewReservation);
  Page().SetRowSelected(2, true);
  Page().OnPageCommand(kCmdTCCNewReservation);
  // With row 1 alone the reservation carries room 2; with rows 1 and 2 selected it carries 0, no
  // preset.
  EXPECT_EQ(services.reservations, (std::vector<uint32_t>{2, 0}));
}

TEST_F(MailboxPageFixture, CommandsFollowTheSelection) {
  SelectOnly(1);
  std::vector<uint32_t> ids;
  for (const CTCCCommandItem& item : dialog->CommandItems()) ids.push_back(item.id);
  // Comparing whole vectors checks the order of the commands as well as their presence.
  EXPECT_EQ(ids, (std::vector<uint32_t>{kCmdTCCOpen, kCmdTCCNewReservation, kCmdTCCSearch, kCmdTCCCollapseAll,
                                        kCmdTCCProperties}));
  bool enabled = false;
  ASSERT_TRUE(dialog->UpdateMainCommand(kCmdFindText, enabled));
  EXPECT_TRUE(enabled);
  // The return value and `enabled` are separate answers: copy is handled, yet disabled. `enabled`
  // is still true from the find command, so the false below was written by this call.
  ASSERT_TRUE(dialog->UpdateMainCommand(kCmdCopy, enabled));
  EXPECT_FALSE(enabled) << "no page offers copy";
}

TEST_F(MailboxPageFixture, ActiveWindowRevealsItsMailboxOrTheFirstRow) {
  // The last argument is a room id. Room 3 sits in row 2; 77 is in no row, and as the current row
  // is 2 by then, the 0 found afterwards comes from the second notification.
  dialog->Notify(kTCCActiveWindow, 0, 3);
  int current = -1, anchor = -1;
  Page().GetCurrentAndAnchor(current, anchor);
  EXPECT_EQ(current, 2);
  dialog->Notify(kTCCActiveWindow, 0, 77);
  Page().GetCurrentAndAnchor(current, anchor);
  EXPECT_EQ(current, 0);
}

TEST_F(MailboxPageFixture, ZeroClosesEveryBranchButTheRoot) {
  PressKeyOnPage(Qt::Key_0, QStringLiteral("0"));
  EXPECT_TRUE(Page().GetRowItem(0)->flags & TRIF_EXPANDED);
  // The root is the only branch in this tree, so closing the others must leave all three rows
  // showing.
  EXPECT_EQ(Page().GetRowCount(), 3);
}

}  // namespace
}  // namespace taruvo
