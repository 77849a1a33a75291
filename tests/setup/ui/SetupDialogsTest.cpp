/*
 * Drives the installer's dialogs through their real Qt widgets and checks what the user would see,
 * what the scripted prompt was asked and what ends up on disk. Each test that needs a whole
 * installer builds a throwaway home and one fixture, whose context hands the same flow and prompt
 * to the dialogs. Controls are looked up by object name. Where one dialog opens another, the
 * handler for the inner one is registered before the click that opens it. Folder searches go on
 * after a dialog is built, so the tests wait for them to end before reading the results.
 */
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QUrl>
#include <chrono>
#include <string>
#include <gtest/gtest.h>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/text/WideText.h"
#include "setup/SetupFlow.h"
#include "setup/SetupTexts.h"
#include "setup/ui/CFolderSearchDialog.h"
#include "setup/ui/CNewFolderDialog.h"
#include "setup/ui/CSetupMainDialog.h"
#include "setup/ui/CShortcutDialog.h"
#include "setup/ui/CUpdateChoiceDialog.h"
#include "setup/ui/QtSetupWindows.h"
#include "setup/ui/SetupControlIds.h"
#include "tests/support/SetupFixtures.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

namespace ids = setup_ids;

// Finds a child widget by the object name made from its id, and by type: a control of another
// class counts as missing. A miss records a failure but still returns null, so callers that use
// the result directly rely on the control being there.
template <typename T>
T* Control(QWidget* dialog, int id) {
  T* control = dialog->findChild<T*>(IdName(id));
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

// A missing button is skipped, as Control has already recorded the failure.
// QAbstractButton::click() does nothing on a disabled button, so a click without effect can also
// mean that the button was disabled.
void Click(QWidget* dialog, int id) {
  if (auto* button = Control<QAbstractButton>(dialog, id)) button->click();
}

// One installer for a test: its payload, the flow over Qt windows, and the
// dialogs' shared context with a scripted prompt.
struct SetupUnderTest {
  // The home is captured by value, so the search roots stay valid whatever happens to the
  // argument. Tests that need other roots or limits change the context before they build a dialog
  // from it.
  explicit SetupUnderTest(const std::filesystem::path& home)
      : installer(work.Path(), test::SixFiles()),
        windows(GetSetupTitle(u"2.10")),
        flow(installer.Source(), installer.Found(), windows, prompt),
        context{flow, prompt, GetSetupTitle(u"2.10"), [home] { return std::vector<std::filesystem::path>{home}; }} {}

  // Members are built in this order, whatever the initializer list says: the installer needs the
  // work folder's path, the flow needs installer, windows and prompt, and the context refers to
  // the flow. Reordering them would hand out objects not yet built.
  test::TempDir work;  // the installer's files, outside the home that is searched
  test::PackedInstaller installer;
  test::ScriptedPrompt prompt;
  QtSetupWindows windows;
  SetupFlow flow;
  SetupContext context;
};

TEST(SetupDialogs, TheNewFolderDialogProposesTaruvo3AndRefusesAnExistingName) {
  test::ThrowawayHome home;
  std::filesystem::create_directory(home / "Taruvo");
  // With Taruvo and Taruvo2 both taken, the first free name is Taruvo3.
  std::filesystem::create_directory(home / "Taruvo2");
  SetupUnderTest setup(home.Path());
  ASSERT_TRUE(setup.installer.Ok());
  CNewFolderDialog dialog(nullptr, setup.context, setup.windows);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("タルボ 2.10 のインストール (新規)"));
  EXPECT_EQ(Control<QLineEdit>(&dialog, ids::kParentFolder)->text(), ToQString(WideFromPath(home.Path())));
  EXPECT_EQ(Control<QLineEdit>(&dialog, ids::kNewFolderName)->text(), QStringLiteral("Taruvo3"));
  EXPECT_EQ(Control<QLineEdit>(&dialog, ids::kProgramFolder)->text(),
            ToQString(WideFromPath(home / ".local/opt/taruvo")));
  // No label may still show the raw placeholder to the user.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    EXPECT_FALSE(label->text().contains(QStringLiteral("$APP$"))) << label->text().toStdString();
  }
  // Typing a taken name over the proposal must bring one message and leave the dialog open. It is
  // shown first, since isVisible() would otherwise be false in any case.
  Control<QLineEdit>(&dialog, ids::kNewFolderName)->setText(QStringLiteral("Taruvo2"));
  dialog.show();
  Click(&dialog, ids::kOk);
  ASSERT_EQ(setup.prompt.History().size(), 1u);
  EXPECT_EQ(setup.prompt.History()[0].text, kMsgNewFolderExists);
  EXPECT_TRUE(dialog.isVisible());
  // Cancel in the confirmation goes back to this dialog with its fields unchanged.
  Control<QLineEdit>(&dialog, ids::kNewFolderName)->setText(QStringLiteral("Taruvo3"));
  test::WhenDialogNamed(IdName(ids::kConfirmDialog), [](QWidget* confirm) { Click(confirm, ids::kCancel); });
  Click(&dialog, ids::kOk);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Control<QLineEdit>(&dialog, ids::kNewFolderName)->text(), QStringLiteral("Taruvo3"));
  // Cancelling the confirmation must not have created the folder.
  EXPECT_FALSE(std::filesystem::exists(home / "Taruvo3"));
}

// Each dialog is wide enough for the title bar to show its whole caption
// (the update choice's is the longest beside its few short lines).
TEST(SetupDialogs, EveryCaptionFitsItsTitleBar) {
  test::ThrowawayHome home;
  SetupUnderTest setup(home.Path());
  ASSERT_TRUE(setup.installer.Ok());
  CUpdateChoiceDialog update(nullptr, setup.context, setup.windows);
  CNewFolderDialog fresh(nullptr, setup.context, setup.windows);
  for (QDialog* dialog : std::initializer_list<QDialog*>{&update, &fresh}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    dialog->show();
    // The caption is measured in bold, which is wider than the dialog's own font as a rule, and 96
    // pixels are required on top of it.
    QFont bold = dialog->font();
    bold.setBold(true);
    EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 96);
    dialog->hide();
  }
  EXPECT_EQ(update.windowTitle(), QStringLiteral("タルボ 2.10 のインストール (バージョンアップ)"));
}

TEST(SetupDialogs, ANewInstallationThroughEveryDialog) {
  test::ThrowawayHome home;
  SetupUnderTest setup(home.Path());
  ASSERT_TRUE(setup.installer.Ok());
  std::vector<QUrl> opened;
  // The opener is replaced for the whole process and writes to a local vector, so it must be put
  // back before this test returns. That is why no ASSERT stands between here and the restoring
  // call: a failing one would return early.
  const UrlOpener previous = SetUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  setup.prompt.Answer(true);  // the message that there is no desktop folder
  setup.prompt.Answer(true);  // yes, the release notes
  CSetupMainDialog main(setup.context, setup.windows, u"");
  main.show();
  // Each handler registers the next one before its own click, so the chain runs new folder,
  // confirmation, shortcut, all within the single click on the main dialog below.
  test::WhenDialogNamed(IdName(ids::kNewFolderDialog), [](QWidget* dialog) {
    test::WhenDialogNamed(IdName(ids::kConfirmDialog), [](QWidget* confirm) {
      EXPECT_TRUE(Control<QLineEdit>(confirm, ids::kTargetDataFolder)->text().endsWith(QStringLiteral("/Taruvo")));
      test::WhenDialogNamed(IdName(ids::kShortcutDialog), [](QWidget* shortcut) {
        Click(shortcut, ids::kOk);  // the desktop: refused, the dialog stays
        Control<QRadioButton>(shortcut, ids::kMenuItem)->setChecked(true);
        Click(shortcut, ids::kOk);
      });
      Click(confirm, ids::kOk);
    });
    Click(dialog, ids::kOk);
  });
  Click(&main, ids::kNewInstall);
  EXPECT_EQ(main.result(), QDialog::Accepted);
  SetUrlOpener(previous);
  EXPECT_TRUE(std::filesystem::exists(home / ".local/opt/taruvo/taruvo"));
  EXPECT_TRUE(std::filesystem::is_directory(home / "Taruvo"));
  EXPECT_TRUE(std::filesystem::exists(home / ".local/share/applications/タルボ.desktop"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(ToQString(WideFromPath(home / ".local/opt/taruvo/TARUVO.HTM"))));
  // Exactly the two prompts answered above; the empty notice given to the main dialog added none.
  ASSERT_EQ(setup.prompt.History().size(), 2u);
  EXPECT_EQ(setup.prompt.History()[0].text, kMsgNoShortcutFolder);
}

TEST(SetupDialogs, TheSearchDialogListsTheInstallationsItFinds) {
  test::ThrowawayHome home;
  SetupUnderTest setup(home.Path());
  ASSERT_TRUE(setup.installer.Ok());
  {
    // The home is still empty here, so the search ends without a find and OK is disabled. The
    // block closes this dialog before the installations are created.
    CFolderSearchDialog nothing(nullptr, setup.context, setup.windows);
    ASSERT_TRUE(test::WaitUntil([&] { return !nothing.Searching(); }));
    EXPECT_EQ(Control<QLabel>(&nothing, ids::kSearchStatus)->text(), ToQString(kSearchNothing));
    EXPECT_FALSE(Control<QAbstractButton>(&nothing, ids::kOk)->isEnabled());
  }
  // Created in the order z, a, m, yet expected with a first and z last: the list is sorted, not in
  // order of creation. A one-byte file named taruvo is enough for a folder to count as an
  // installation.
  for (const char* folder : {"z/inst", "a/inst", "m/deep/er/inst"}) {
    std::filesystem::create_directories(home / folder);
    test::WriteFileBytes(home / folder / "taruvo", "x");
  }
  CFolderSearchDialog dialog(nullptr, setup.context, setup.windows);
  ASSERT_TRUE(test::WaitUntil([&] { return !dialog.Searching(); }));
  EXPECT_EQ(Control<QLabel>(&dialog, ids::kSearchStatus)->text(), ToQString(kSearchFound));
  auto* list = Control<QListWidget>(&dialog, ids::kFoundList);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text().toStdString(), (home / "a/inst").string());
  EXPECT_EQ(list->item(2)->text().toStdString(), (home / "z/inst").string());
  EXPECT_TRUE(Control<QAbstractButton>(&dialog, ids::kOk)->isEnabled());
  dialog.show();
  // No row has been selected, so OK asks for a choice even though it is enabled.
  Click(&dialog, ids::kOk);
  ASSERT_EQ(setup.prompt.History().size(), 1u);
  EXPECT_EQ(setup.prompt.History()[0].text, kMsgChooseTarget);
}

// One folder per slice: the first root's installation is listed while the
// second root's folders are still to be searched.
TEST(SetupDialogs, EachFindIsListedAsItIsFound) {
  test::ThrowawayHome home;
  std::filesystem::create_directories(home / "first/inst");
  test::WriteFileBytes(home / "first/inst/taruvo", "x");
  for (int i = 0; i < 3; ++i) std::filesystem::create_directories(home / "second" / std::to_string(i));
  SetupUnderTest setup(home.Path());
  ASSERT_TRUE(setup.installer.Ok());
  setup.context.searchRoots = [&home] {
    return std::vector<std::filesystem::path>{home / "first", home / "second"};
  };
  // Must be set before the dialog is built, like the roots above.
  setup.context.searchSlice = std::chrono::milliseconds{0};
  CFolderSearchDialog dialog(nullptr, setup.context, setup.windows);
  auto* list = Control<QListWidget>(&dialog, ids::kFoundList);
  auto* ok = Control<QAbstractButton>(&dialog, ids::kOk);
  // The dialog's state at the moment a row is inserted; read after the search, it could not show
  // whether the row came early.
  struct Listed {
    QString folder;
    bool searching;
    bool okEnabled;
  };
  std::vector<Listed> listed;
  // Connected after construction and still in time, because the search has not listed anything by
  // then. The slot runs during the insertion, when OK is still disabled although a row exists.
  QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [&](const QModelIndex&, int first, int) {
    listed.push_back({list->model()->index(first, 0).data().toString(), dialog.Searching(), ok->isEnabled()});
  });
  ASSERT_TRUE(test::WaitUntil([&] { return !dialog.Searching(); }));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].folder.toStdString(), (home / "first/inst").string());
  EXPECT_TRUE(listed[0].searching) << "listed only once the search had ended";
  EXPECT_FALSE(listed[0].okEnabled);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(Control<QLabel>(&dialog, ids::kSearchStatus)->text(), ToQString(kSearchFound));
}

// A search cut short by its bound found nothing, yet the installation may
// be where it did not look: OK stays usable and asks for a line.
TEST(SetupDialogs, ASearchCutShortLeavesOkUsable) {
  test::ThrowawayHome home;
  // Nine folders below the home against a bound of 4, and none holds an installation.
  for (int i = 0; i < 8; ++i) std::filesystem::create_directories(home / "many" / std::to_string(i));
  SetupUnderTest setup(home.Path());
  ASSERT_TRUE(setup.installer.Ok());
  setup.context.searchBound = 4;
  CFolderSearchDialog dialog(nullptr, setup.context, setup.windows);
  ASSERT_TRUE(test::WaitUntil([&] { return !dialog.Searching(); }));
  // This status text has a placeholder, so the expected text is filled in the same way before
  // comparing.
  EXPECT_EQ(Control<QLabel>(&dialog, ids::kSearchStatus)->text(), ToQString(ReplacePlaceholder(kSearchTooMany)));
  EXPECT_EQ(Control<QListWidget>(&dialog, ids::kFoundList)->count(), 0);
  EXPECT_TRUE(Control<QAbstractButton>(&dialog, ids::kOk)->isEnabled());
  dialog.show();
  Click(&dialog, ids::kOk);
  ASSERT_EQ(setup.prompt.History().size(), 1u);
  EXPECT_EQ(setup.prompt.History()[0].text, kMsgChooseTarget);
  EXPECT_TRUE(dialog.isVisible());
}

TEST(SetupDialogs, TheNoticeIsAWarning) {
  test::ThrowawayHome home;
  SetupUnderTest setup(home.Path());
  ASSERT_TRUE(setup.installer.Ok());
  CSetupMainDialog main(setup.context, setup.windows, u"お知らせ");
  main.show();
  // The notice may come only after show() has returned, hence the wait.
  ASSERT_TRUE(test::WaitUntil([&] { return !setup.prompt.History().empty(); }));
  EXPECT_EQ(setup.prompt.History()[0].text, u"お知らせ");
  EXPECT_EQ(setup.prompt.History()[0].messageKind, UserPrompt::Kind::Warning);
}

TEST(SetupDialogs, TheShortcutDialogClosesOnlyOnceAShortcutWasMade) {
  int tries = 0;
  // The callback stands in for making the shortcut: it fails on the first try and succeeds from
  // the second. reject() uses up try 1 and the dialog stays open; OK makes try 2, which succeeds
  // and closes it as accepted.
  CShortcutDialog dialog(nullptr, u"タルボのインストール", [&tries](ShortcutPlace) { return ++tries >= 2; });
  dialog.show();
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  Click(&dialog, ids::kOk);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(tries, 2);
}

}  // namespace
}  // namespace taruvo
