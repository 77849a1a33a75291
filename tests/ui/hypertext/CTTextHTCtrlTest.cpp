// The text pane control: the popup of menu 448 for each kind of link, the
// link commands on the link under the caret, the frame's command menu, and
// the settings it reads.
#include "ui/hypertext/CTTextHTCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <utility>
#include <vector>

#include "appcore/CommandIds.h"
#include "platform/services/SystemBeep.h"
#include "store/registry/CRoomInfo.h"
#include "tests/support/ui/RecordingStringSearchDialog.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {
namespace {

// Keeps the order in which the launcher was reached. Only the shell call keeps its argument, so
// comparing calls checks the route taken and not the draft or the names.
struct PaneRecordingLaunches final : LinkLauncher {
  void OpenWithShell(std::u16string_view link) override {
    calls.push_back("shell " + QString::fromStdU16String(std::u16string(link)).toStdString());
  }
  void OpenSendDialog(const MailtoDraft&) override { calls.push_back("send"); }
  void OpenWhosWho(const std::vector<std::u16string>&) override { calls.push_back("whoswho"); }
  std::vector<std::string> calls;
};

struct PaneCountingBeep final : SystemBeep {
  void Beep() override { ++count; }
  int count = 0;
};

// Takes the user's place at the popup: the RunPopup override notes what would be shown and answers
// at once, so no test waits in a menu's event loop.
class PaneTextCtrl : public CTTextHTCtrl {
 public:
  PaneTextCtrl() {
    const HTCOLOR table[] = {{}, {}, {0, 0, 0, 0, true}, {}};
    SetColorTable(table, 4);
    resize(400, 200);
  }
  // Returns the last entry whose command id equals choose, or null when none does. An action
  // without data reads as 0, so with choose at 0 a plain separator can be the answer. shownMenu
  // and shownItems change only here, so they keep the former popup when the control opens none.
  QAction* RunPopup(QMenu& menu, QPoint) override {
    shownMenu = menu.objectName();
    shownItems.clear();
    QAction* pick = nullptr;
    for (QAction* a : menu.actions()) {
      shownItems.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
      if (a->data().toInt() == choose) pick = a;
    }
    return pick;
  }
  // Calls the handler directly with the keyboard as the reason. The point (1, 1) is then not where
  // a menu belongs: the frame test expects the centre of the viewport.
  void ContextMenu() {
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(1, 1), mapToGlobal(QPoint(1, 1)));
    contextMenuEvent(&e);
  }
  using CTTextHTCtrl::GetPageScrollPercent;
  QString shownMenu;
  QStringList shownItems;
  int choose = 0;
};

struct PaneFrame final : TextPaneFrame {
  void OpenTextContextMenu(QWidget& text, QPoint globalPoint) override { opened.push_back({&text, globalPoint}); }
  std::vector<std::pair<QWidget*, QPoint>> opened;
};

// Sends presses without releases. sendEvent returns once the press has been handled, so the caret
// has already moved when this returns.
void PaneKey(QWidget& w, int key, int times) {
  for (int i = 0; i < times; ++i) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
  }
}

// The index is 1 for an address plus 2 for a mailbox, so an address in a mailbox gives 3, and a
// mailto link counts as an address. The item counts include the separator: PERSON2 has five
// entries but four commands.
TEST(CTTextHTCtrl, TheLinkMenuPicksItsPopupByLinkAndMailbox) {
  struct Case { const char* name; std::u16string_view link; bool mailbox; int index; const char* popup; int items; };
  const Case cases[] = {
      {"web link", u"http://a.example/", false, 0, "ARTICLE", 2},
      {"address", u"a@b.example", false, 1, "PERSON", 3},
      {"web link with a mailbox", u"http://a.example/", true, 2, "ARTICLE2", 4},
      {"address with a mailbox", u"a@b.example", true, 3, "PERSON2", 5},
      {"mailto", u"mailto:a@b.example", false, 1, "PERSON", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int index = CTTextHTCtrl::LinkMenuIndex(c.link, c.mailbox);
    EXPECT_EQ(index, c.index);
    EXPECT_STREQ(CTTextHTCtrl::LinkMenuName(index), c.popup);
    EXPECT_EQ(CTTextHTCtrl::LinkMenuItems(index).size(), static_cast<size_t>(c.items));
  }
}

TEST(CTTextHTCtrl, ARightClickOnAnAddressInAMailboxOffersTheSearch) {
  PaneRecordingLaunches launches;
  // The launcher and the search dialog are set by address and stay set after the test, so both
  // must be put back before these locals end.
  SetLinkLauncher(&launches);
  test::RecordingStringSearchDialog searches;
  StringSearchDialog* previousSearch = SetStringSearchDialog(&searches);
  CRoomInfo room;
  PaneTextCtrl text;
  text.SetText(std::make_shared<CUniStr>(u"to taro@example.com now"), &room);
  // The run covers units 3 to 18, the 16 characters of the address. Five steps right from the
  // start put the caret at 5, inside the run, which is where the link commands look.
  text.AddColorRun(3, 16, kHTKindLink);
  text.MoveToStart(false);
  PaneKey(text, Qt::Key_Right, 5);
  text.ContextMenu();
  EXPECT_EQ(text.shownMenu, QStringLiteral("PERSON2"));
  EXPECT_EQ(text.shownItems, (QStringList{QStringLiteral("メール送信"), QStringLiteral("Rid'o Zed"),
                                          QStringLiteral("ハイパーリンクのコピー"), QStringLiteral("-"),
                                          QStringLiteral("文字列検索...")}));
  text.choose = static_cast<int>(kCmdLinkStringSearch);
  text.ContextMenu();
  ASSERT_FALSE(searches.requests.empty());
  EXPECT_EQ(searches.requests.back().initial, u"taro@example.com");
  text.choose = static_cast<int>(kCmdLinkCopy);
  text.ContextMenu();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("taro@example.com"));
  text.choose = static_cast<int>(kCmdLinkSendMail);
  text.ContextMenu();
  EXPECT_EQ(launches.calls, std::vector<std::string>{"send"});
  // Without a mailbox (the nested-mail window) there is no search.
  text.SetText(std::make_shared<CUniStr>(u"http://a.example/"), nullptr);
  // The new text needs a run of its own; 17 is the whole length of the link.
  text.AddColorRun(0, 17, kHTKindLink);
  text.choose = 0;
  text.ContextMenu();
  EXPECT_EQ(text.shownMenu, QStringLiteral("ARTICLE"));
  EXPECT_EQ(text.shownItems, (QStringList{QStringLiteral("開く"), QStringLiteral("ハイパーリンクのコピー")}));
  SetLinkLauncher(nullptr);
  SetStringSearchDialog(previousSearch);
}

TEST(CTTextHTCtrl, CommandsOffALinkDoNothingAndCopyBeeps) {
  PaneCountingBeep beep;
  SystemBeep* previous = SetSystemBeep(&beep);
  PaneRecordingLaunches launches;
  SetLinkLauncher(&launches);
  PaneTextCtrl text;
  text.SetText(std::make_shared<CUniStr>(u"plain text"), nullptr);
  EXPECT_FALSE(text.IsCommandEnabled(kCmdLinkOpen));
  // Send mail is enabled off a link although running it does nothing, so the enabled state does
  // not tell that a link is there.
  EXPECT_TRUE(text.IsCommandEnabled(kCmdLinkSendMail));
  for (int id : {kCmdLinkOpen, kCmdLinkSendMail, kCmdLinkWhosWho, kCmdLinkStringSearch}) text.RunCommand(id);
  EXPECT_TRUE(launches.calls.empty());
  text.RunCommand(kCmdLinkCopy);
  // The count covers the whole test, so 1 also shows that the four commands before the copy were
  // silent.
  EXPECT_EQ(beep.count, 1);
  SetLinkLauncher(nullptr);
  SetSystemBeep(previous);
}

TEST(CTTextHTCtrl, OtherMenusAreTheFramesAndSettingsAreReadAtEachCall) {
  PaneFrame frame;
  PaneTextCtrl text;
  text.SetText(std::make_shared<CUniStr>(u"plain text"), nullptr);
  text.ContextMenu();
  EXPECT_TRUE(text.shownItems.isEmpty()) << "no frame: no menu";
  text.SetFrame(&frame);
  text.ContextMenu();
  // Off a link the frame's menu opens over the text, at its centre for a key.
  ASSERT_EQ(frame.opened.size(), 1u);
  EXPECT_EQ(frame.opened[0].first, &text);
  EXPECT_EQ(frame.opened[0].second, text.viewport()->mapToGlobal(text.viewport()->rect().center()));
  EXPECT_TRUE(text.shownItems.isEmpty());
  text.SelectAll();
  text.ContextMenu();
  EXPECT_EQ(frame.opened.size(), 2u) << "and on a selection";
  ReadingPaneSettings s = CurrentReadingPaneSettings();
  EXPECT_EQ(text.GetPageScrollPercent(), 100);
  s.textHalfPageScroll = true;
  SetReadingPaneSettings(s);
  // Nothing tells the control about the change between the two readings, so going from 100 to 50
  // shows that it keeps no copy of the setting.
  EXPECT_EQ(text.GetPageScrollPercent(), 50);
  // The reading of 100 above showed that the setting was off, so turning it off leaves later tests
  // what they would have had.
  s.textHalfPageScroll = false;
  SetReadingPaneSettings(s);
}

}  // namespace
}  // namespace taruvo
