// The main frame's menu bar (offscreen): every item of the table is on it
// with its text, runs its command through the chain and takes its state
// from the target that handles it; the About box and the application's
// page and save commands.
#include "app/router/MainMenuBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/ApplicationCommands.h"
#include "app/commands/CAboutDlg.h"
#include "app/frames/CMainFrame.h"
#include "app/router/CommandRouter.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/MainMenuLayout.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/MenuAccessKeys.h"

namespace taruvo {
namespace {

// Every action under a menu, submenus included, with the menus' titles.
void CollectMenuActions(QMenu* menu, std::vector<QAction*>& actions) {
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      CollectMenuActions(action->menu(), actions);
    } else if (!action->isSeparator()) {
      actions.push_back(action);
    }
  }
}

struct MenuBarFixture : testing::Test {
  test::TempDir dir;
  WindowSession session;
  CommandTable application;
  std::unique_ptr<CMainFrame> frame = std::make_unique<CMainFrame>(dir.Path(), session);

  std::vector<QAction*> AllItems() {
    std::vector<QAction*> actions;
    for (QAction* top : frame->menuBar()->actions()) {
      if (top->menu()) CollectMenuActions(top->menu(), actions);
    }
    return actions;
  }
  // Opens every menu the way a person does, so that each refreshes.
  void ShowEveryMenu() {
    std::function<void(QMenu*)> show = [&](QMenu* menu) {
      emit menu->aboutToShow();
      for (QAction* action : menu->actions()) {
        if (action->menu()) show(action->menu());
      }
    };
    for (QAction* top : frame->menuBar()->actions()) {
      if (top->menu()) show(top->menu());
    }
  }
};

TEST_F(MenuBarFixture, EveryItemOfTheTableIsOnTheBarInOrderWithItsText) {
  std::vector<QString> menus;
  std::vector<std::pair<std::uint32_t, QString>> items;
  int depth = 0;
  for (const MainMenuEntry& entry : MainMenuEntries()) {
    if (entry.kind == MainMenuEntry::Kind::menu && depth++ == 0) menus.push_back(ToQString(entry.text));
    if (entry.kind == MainMenuEntry::Kind::end) --depth;
    if (entry.kind == MainMenuEntry::Kind::item) items.emplace_back(entry.id, ToQString(entry.text));
  }
  std::vector<QString> shownMenus;
  for (QAction* top : frame->menuBar()->actions()) shownMenus.push_back(top->text());
  EXPECT_EQ(shownMenus, menus);
  const std::vector<QAction*> shown = AllItems();
  ASSERT_EQ(shown.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(shown[i]->data().toUInt(), items[i].first) << i;
    EXPECT_EQ(shown[i], frame->Router().FindAction(items[i].first)) << "the router's one action for the command";
    if (items[i].first < kCmdFirstMailbox || items[i].first > kCmdLastMailbox) {
      EXPECT_EQ(shown[i]->text(), items[i].second) << items[i].first;
    }
  }
}

// The whole bar as text, one line a menu, item or separator, indented by
// depth: what a person sees (texts with their access keys and the shortcut
// after the tab) and the command id behind each item.
QString DumpMenu(QMenu* menu, int depth) {
  QString out;
  const QString indent(2 * depth, QLatin1Char(' '));
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      out += indent + QStringLiteral("menu ") + action->text() + QLatin1Char('\n');
      out += DumpMenu(action->menu(), depth + 1);
    } else if (action->isSeparator()) {
      out += indent + QStringLiteral("---\n");
    } else {
      QString text = action->text();
      text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
      out += indent + QStringLiteral("item %1 %2\n").arg(action->data().toUInt()).arg(text);
    }
  }
  return out;
}

// The bar is the one recorded in data/main-menu.txt, item for item: a change
// to how the table is written must not change what a person sees.
TEST_F(MenuBarFixture, TheBarEqualsItsRecordedTree) {
  QString dump;
  for (QAction* top : frame->menuBar()->actions()) {
    dump += QStringLiteral("menu ") + top->text() + QLatin1Char('\n');
    if (top->menu()) dump += DumpMenu(top->menu(), 1);
  }
  const std::filesystem::path recorded = test::SourceDir() / "tests/app/router/data/main-menu.txt";
  QFile in(QString::fromStdString(recorded.string()));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << recorded;
  EXPECT_EQ(dump, QString::fromUtf8(in.readAll()));
}

// Every key on the bar and in each of its menus chooses one item: Alt+T
// then O opens "その他の設定", not a highlight that waits for another O.
TEST_F(MenuBarFixture, EachAccessKeyChoosesOneItem) {
  QMenu bar;
  for (QAction* top : frame->menuBar()->actions()) bar.addAction(top);
  EXPECT_EQ(test::SharedAccessKeys(bar), QStringList());
}

TEST_F(MenuBarFixture, ItemsRunThroughTheChainAndShowTheHandlersState) {
  std::vector<std::uint32_t> ran;
  bool unreadMode = true;
  bool accessRunning = false;
  application.On(kCmdAbout, [&] { ran.push_back(kCmdAbout); });
  application.On(
      kCmdBrowseUnread, [&] { ran.push_back(kCmdBrowseUnread); }, [&](CommandState& s) { s.checked = unreadMode; });
  application.On(
      kCmdSortRules, [&] { ran.push_back(kCmdSortRules); }, [&](CommandState& s) { s.enabled = !accessRunning; });
  frame->SetApplicationTarget(&application);
  ShowEveryMenu();
  CommandRouter& router = frame->Router();
  EXPECT_TRUE(router.FindAction(kCmdAbout)->isEnabled());
  EXPECT_TRUE(router.FindAction(kCmdBrowseUnread)->isChecked());
  EXPECT_FALSE(router.FindAction(kCmdCheckColours)->isEnabled()) << "a command nobody handles is greyed";
  EXPECT_TRUE(router.FindAction(kCmdControlCenter)->isEnabled()) << "the frame's own command";
  EXPECT_FALSE(router.FindAction(kCmdCascadeWindows)->isEnabled()) << "no child window to arrange";
  router.FindAction(kCmdAbout)->trigger();
  router.FindAction(kCmdBrowseUnread)->trigger();
  accessRunning = true;
  unreadMode = false;
  ShowEveryMenu();
  EXPECT_FALSE(router.FindAction(kCmdSortRules)->isEnabled());
  EXPECT_FALSE(router.FindAction(kCmdBrowseUnread)->isChecked());
  router.FindAction(kCmdSortRules)->trigger();
  EXPECT_EQ(ran, (std::vector<std::uint32_t>{kCmdAbout, kCmdBrowseUnread})) << "a disabled item runs nothing";
}

// A shortcut typed after a change (a new selection) but before the next
// idle pass finds its action enabled when the key is matched: the key's
// ShortcutOverride, which comes first, refreshes the disabled actions it is
// a shortcut of, and only those.
TEST(CommandRouterShortcuts, AShortcutTypedBeforeTheIdlePassFindsItsCommandEnabled) {
  QWidget window;
  CommandRouter router(&window);
  CommandTable table;
  bool selected = false;
  table.On(
      7001, [] {}, [&](CommandState& s) { s.enabled = selected; });
  table.On(
      7002, [] {}, [&](CommandState& s) { s.enabled = selected; });
  router.SetChain([&] { return std::vector<CommandTarget*>{&table}; });
  QAction* reply = router.Action(7001);
  reply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  QAction* other = router.Action(7002);
  other->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  window.addAction(reply);
  window.addAction(other);
  router.RefreshAll();
  ASSERT_FALSE(reply->isEnabled());
  selected = true;
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_U, Qt::ControlModifier);
  QCoreApplication::sendEvent(&window, &override);
  EXPECT_TRUE(reply->isEnabled()) << "the typed shortcut's action is refreshed before the key is matched";
  EXPECT_FALSE(other->isEnabled()) << "other actions wait for the idle pass";
}

TEST(AboutBox, ShowsVersionFoldersAndOpensTheDownloadPage) {
  const struct {
    const char* name;
    bool keeps;
    const char* line;
  } kCases[] = {
      {"plain", false, "Version 2.10 64-bit Edition"},
      {"keeps the user's Message-ID", true, "Version 2.10 64-bit Edition + H1"},
  };
  for (const auto& c : kCases) {
    int opened = 0;
    CAboutDlg about("/usr/bin", "/home/a/データ", c.keeps, [&] { ++opened; });
    EXPECT_EQ(about.windowTitle(), QStringLiteral("タルボのバージョン情報"));
    EXPECT_EQ(about.findChild<QLabel*>("755")->text(), QString::fromLatin1(c.line)) << c.name;
    EXPECT_EQ(about.findChild<QLabel*>("1256")->text(), QStringLiteral("/usr/bin"));
    EXPECT_EQ(about.findChild<QLabel*>("1223")->text(), QStringLiteral("/home/a/データ"));
    about.show();
    const QPushButton* help = about.findChild<QPushButton*>("57670");
    ASSERT_NE(help, nullptr) << "the box offers its help button";
    EXPECT_EQ(help->text(), QStringLiteral("ヘルプ"));
    EXPECT_FALSE(help->isEnabled()) << "no help listens, so the button is greyed";
    about.findChild<QPushButton*>("1322")->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(about.isVisible()) << "the box closes before the page opens";
  }
}

TEST(ApplicationCommands, PagesGoToTheDesktopAndSaveEverythingRunsInOrder) {
  std::vector<QUrl> urls;
  const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
    urls.push_back(url);
    return true;
  });
  test::ScriptedPrompt prompt;
  std::vector<std::string> steps;
  bool running = false;
  bool saves = true;
  CommandTable table;
  ApplicationCommandHooks hooks;
  hooks.accessRunning = [&] { return running; };
  hooks.saveWorkspace = [&] { steps.push_back("workspace"); };
  hooks.saveChildWindows = [&] { steps.push_back("children"); };
  hooks.saveFrameState = [&] { steps.push_back("frame"); };
  hooks.saveAll = [&] {
    steps.push_back("data");
    return saves;
  };
  AddApplicationCommands(table, hooks);
  CommandState state;
  ASSERT_TRUE(table.UpdateCommand(kCmdFaqPage, state));
  table.RunCommand(kCmdFaqPage);
  table.RunCommand(kCmdDownloadPage);
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0].scheme(), QStringLiteral("https"));
  EXPECT_TRUE(urls[1].toString().endsWith(QStringLiteral("?ver=2.10"))) << urls[1].toString().toStdString();
  ASSERT_TRUE(table.UpdateCommand(kCmdSaveEverything, state));
  EXPECT_TRUE(state.enabled);
  table.RunCommand(kCmdSaveEverything);
  EXPECT_EQ(steps, (std::vector<std::string>{"workspace", "children", "frame", "data"}));
  EXPECT_TRUE(prompt.History().empty());
  // Data that could not be saved is told.
  saves = false;
  table.RunCommand(kCmdSaveEverything);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kDataNotSavedMessage);
  EXPECT_EQ(prompt.History()[0].messageKind, UserPrompt::Kind::Error);
  running = true;
  ASSERT_TRUE(table.UpdateCommand(kCmdSaveEverything, state));
  EXPECT_FALSE(state.enabled) << "not while an access runs";
  SetUrlOpener(previous);
}

}  // namespace
// The text-file conversion is the application's: it asks before anything
// (No ends it) and is off while an access runs.
TEST(ApplicationCommands, TextFileConversionAsksFirstAndWaitsForTheAccess) {
  test::ScriptedPrompt prompt;
  prompt.Answer(false);
  bool running = false;
  CommandTable table;
  ApplicationCommandHooks hooks;
  hooks.accessRunning = [&] { return running; };
  AddApplicationCommands(table, hooks);
  CommandState state;
  ASSERT_TRUE(table.UpdateCommand(kCmdConvertTextFile, state));
  EXPECT_TRUE(state.enabled);
  table.RunCommand(kCmdConvertTextFile);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "yesno");
  EXPECT_NE(prompt.History()[0].text.find(u"テキストファイル以外のものを変換するとファイルが壊れます"),
            std::u16string::npos);
  running = true;
  ASSERT_TRUE(table.UpdateCommand(kCmdConvertTextFile, state));
  EXPECT_FALSE(state.enabled);
}

// A new send reservation is the application's too, for the windows that
// offer none of their own (a compose window): always offered.
TEST(ApplicationCommands, ANewSendReservationIsAlwaysOffered) {
  int opened = 0;
  bool running = true;
  CommandTable table;
  ApplicationCommandHooks hooks;
  hooks.accessRunning = [&] { return running; };
  hooks.newSendDialog = [&] { ++opened; };
  AddApplicationCommands(table, hooks);
  CommandState state;
  ASSERT_TRUE(table.UpdateCommand(kCmdReserveNewMail, state));
  EXPECT_TRUE(state.enabled);
  table.RunCommand(kCmdReserveNewMail);
  EXPECT_EQ(opened, 1);
}

}  // namespace taruvo
