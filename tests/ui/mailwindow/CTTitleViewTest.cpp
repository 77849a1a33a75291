// The title document and view over a data folder made by the store's own
// import of real mail: row texts and marks, showing a row clears unread in
// the index on disk, two windows on one store both redraw, unnamed
// attachments get their made-up names in a private work folder, the
// refresh hints, the lock depth, and a missing text log.
#include "ui/mailwindow/CTTitleView.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "appcore/settings/SettingsFile.h"
#include "foundation/files/CXXFile.h"
#include "foundation/ui/QtUiPost.h"
#include "foundation/settings/AppSettings.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/services/StoreClock.h"
#include "tests/codec/DecoderTempFolderScope.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ReceivingRoomTest.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/LongBase64Part.h"
#include "ui/reading/CLowerView.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"
#include "ui/hypertext/HTCtrlLogic.h"
#include "ui/mailwindow/BrowseHistoryRecorder.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

std::string WithCrLf(std::string_view lf) {
  std::string out;
  for (size_t i = 0; i < lf.size(); ++i) {
    if (lf[i] == '\n' && (i == 0 || lf[i - 1] != '\r')) out += '\r';
    out += lf[i];
  }
  return out;
}

std::string Queued(std::string_view type, int n, std::string_view mail) {
  return std::string(type) + "\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" + std::to_string(n) +
         "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\n" + WithCrLf(mail);
}

class TitleViewTest : public test::ReceivingRoomTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReceivingRoomTest::SetUp());
    const fs::path corpus = test::MailCorpusDir();
    Write(1, Queued("Type: Received-Mail;New", 1, test::ReadFileBytes(corpus / "multi_charset/japanese_iso_2022.eml")));
    Write(2, Queued("Type: Received-Mail;New", 2,
                    test::ReadFileBytes(corpus / "mime_emails/raw_email_with_mimepart_without_content_type.eml")));
    Write(3, Queued("Type: Received-Header;New", 3,
                    "From: head@example.com\nSubject: title only\nMessage-ID: <t3@example.com>\n"));
    Write(4, Queued("Type: Sent-Mail", 4,
                    "From: me@example.com\nTo: you@example.com\nSubject: sent one\nMessage-ID: <s4@example.com>\n\n"
                    "sent body\n"));
    m_path = m_dir / m_room->GetIndexPath();
  }
  void Write(int n, const std::string& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "%010d.ne$", n);
    test::WriteFileBytes(m_dir / "NEW" / name, bytes);
  }
  // A window's document and view (with its lower pane) on the room.
  struct Window {
    CTTitleDoc doc;
    CLowerView lower;
    std::unique_ptr<CTTitleView> view;
  };
  std::unique_ptr<Window> OpenWindow() {
    auto w = std::make_unique<Window>();
    EXPECT_TRUE(w->doc.OnOpenDocument(m_path, m_registry));
    w->view = std::make_unique<CTTitleView>(w->doc, nullptr, &w->lower, m_dir.Path());
    w->view->resize(600, 200);
    w->view->OnInitialUpdate();
    return w;
  }
  int RowWith(CTTitleView& view, std::u16string_view text) {
    for (int row = 0; row < view.RowCount(); ++row) {
      if (view.RowText(row).find(text) != std::u16string::npos) return row;
    }
    return -1;
  }

  fs::path m_path;
};

TEST_F(TitleViewTest, RowsShowTheImportedMailAndShowingClearsUnreadOnDisk) {
  {
    auto w = OpenWindow();
    CTTitleView& view = *w->view;
    ASSERT_EQ(view.RowCount(), 4);
    const int japanese = RowWith(view, u"まみむめも");
    ASSERT_GE(japanese, 0) << "the ISO-2022-JP mail's subject";
    EXPECT_GE(RowWith(view, u"title only"), 0);
    EXPECT_GE(RowWith(view, u"sent one"), 0);
    // Columns: markers, then name or address, date, title, separated by tabs.
    const std::u16string row = view.RowText(japanese);
    EXPECT_EQ(std::count(row.begin(), row.end(), u'\t'), 4);
    ASSERT_TRUE(view.LockStore(false));
    const std::optional<ArticleMarkFacts> before = view.RowFacts(japanese);
    view.UnlockStore(0);
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->flags & kArticleUnread);
    const int titleOnly = RowWith(view, u"title only");
    ASSERT_TRUE(view.LockStore(false));
    EXPECT_FALSE(view.RowFacts(titleOnly)->flags & kArticleHasText);
    EXPECT_EQ(view.RowFacts(RowWith(view, u"sent one"))->kindFlags, kKindSent);
    view.UnlockStore(0);

    view.SelectRowAndShow(japanese, true);
    EXPECT_EQ(view.ShownArticleId(), *view.RowId(japanese));
    const std::u16string body(w->lower.Text().Logic().Text().Text());
    EXPECT_NE(body.find(u"すみません。"), std::u16string::npos);
    EXPECT_FALSE(w->lower.HeaderLines().empty());
    ASSERT_TRUE(view.LockStore(false));
    EXPECT_FALSE(view.RowFacts(japanese)->flags & kArticleUnread);
    view.UnlockStore(0);
  }
  // The window closed: the index on disk has the mark.
  CMailArticleData store;
  ASSERT_TRUE(store.Load(m_room->GetIndexPath(), 0));
  int unread = 0;
  for (size_t i = 0; i < store.GetRecordCount(); ++i) unread += (store.GetRecord(i)->flags & kArticleUnread) ? 1 : 0;
  EXPECT_EQ(unread, 3);
}

// Reopened (after a restart), the window comes back on the row it was left
// on, that row selected, and shows no mail until one is chosen.
TEST_F(TitleViewTest, AReopenedWindowComesBackOnItsCursorRowShowingNoMail) {
  int japanese = -1;
  {
    auto w = OpenWindow();
    japanese = RowWith(*w->view, u"まみむめも");
    ASSERT_GE(japanese, 0);
    w->view->Ctrl().SetCurrentAndAnchor(japanese, japanese);
    w->view->Ctrl().SetRowSelected(japanese, true);
  }
  auto w = OpenWindow();
  EXPECT_EQ(w->view->CurrentRow(), japanese);
  EXPECT_TRUE(w->view->IsRowSelected(japanese));
  EXPECT_EQ(w->view->ShownArticleId(), 0u);
  EXPECT_TRUE(w->lower.Text().Logic().Text().Text().empty());
  EXPECT_TRUE(w->lower.HeaderLines().empty());
}

// A change of the display settings (code 38 reaches the frame, which hands
// it to both panes) lays the open mail out again: its links and its line
// widths follow at once, not only for the next mail chosen.
TEST_F(TitleViewTest, ADisplaySettingsChangeReachesTheOpenMail) {
  Write(5, Queued("Type: Received-Mail;New", 5,
                  "From: a@example.com\nSubject: links\nMessage-ID: <l5@example.com>\n\n"
                  "see http://example.com/x here\n" + std::string(150, 'w') + "\n"));
  const ReadingPaneSettings before = CurrentReadingPaneSettings();
  auto w = OpenWindow();
  CTTitleView& view = *w->view;
  w->lower.resize(900, 300);
  const int row = RowWith(view, u"links");
  ASSERT_GE(row, 0);
  view.SelectRowAndShow(row, true);
  const HTCtrlLogic& logic = w->lower.Text().Logic();
  ASSERT_TRUE(logic.LinkAt({0, 6}).has_value());
  const int lines = logic.LineCount();
  ReadingPaneSettings changed = before;
  changed.showClickable = false;
  changed.textMinCols = 20;
  changed.textMaxCols = 30;
  changed.textMarginCols = 0;
  SetReadingPaneSettings(changed);
  w->lower.ApplyDisplaySettings(view.TextFontStyle());
  view.ApplyDisplaySettings();
  EXPECT_EQ(view.ShownArticleId(), *view.RowId(row));
  EXPECT_FALSE(logic.LinkAt({0, 6}).has_value()) << "links no longer shown";
  EXPECT_GT(logic.LineCount(), lines) << "wrapped at the new limits";
  SetReadingPaneSettings(before);
}

// The browse history holds the mails the person chose; showing the shown
// mail again (a new font, code 44, the search-result mode left) adds nothing.
TEST_F(TitleViewTest, OnlyAChosenRowEntersTheBrowseHistory) {
  std::vector<uint32_t> entered;
  const BrowseHistoryRecorder earlier =
      SetBrowseHistoryRecorder([&](uint32_t, uint32_t id) { entered.push_back(id); });
  auto w = OpenWindow();
  CTTitleView& view = *w->view;
  const int japanese = RowWith(view, u"まみむめも");
  ASSERT_GE(japanese, 0);
  view.SelectRowAndShow(japanese, true);
  const uint32_t chosen = *view.RowId(japanese);
  ASSERT_EQ(entered, std::vector<uint32_t>{chosen});
  view.SetTextFontStyle(1);
  view.ShowArticleById(view.ShownArticleId(), false);
  EXPECT_EQ(view.ShownArticleId(), chosen);
  EXPECT_EQ(entered, std::vector<uint32_t>{chosen}) << "shown again, not chosen";
  view.SetTextFontStyle(0);
  (void)SetBrowseHistoryRecorder(earlier);
}

TEST_F(TitleViewTest, ShowingWithClearUnreadOffKeepsTheMark) {
  MailWindowSettings settings = CurrentMailWindowSettings();
  settings.clearUnread = false;
  SetMailWindowSettings(settings);
  auto w = OpenWindow();
  const int japanese = RowWith(*w->view, u"まみむめも");
  w->view->SelectRowAndShow(japanese, true);
  ASSERT_TRUE(w->view->LockStore(false));
  EXPECT_TRUE(w->view->RowFacts(japanese)->flags & kArticleUnread);
  w->view->UnlockStore(0);
  settings.clearUnread = true;
  SetMailWindowSettings(settings);
}

TEST_F(TitleViewTest, WithForceShowTextTheCursorsArticleIsShownOnOpeningAndAfterARebuildWithoutBeingRead) {
  const MailWindowSettings before = CurrentMailWindowSettings();
  MailWindowSettings forced = before;
  forced.forceShowText = true;
  const auto unread = [](CTTitleView& view, int row) {
    EXPECT_TRUE(view.LockStore(false));
    const bool is = (view.RowFacts(row)->flags & kArticleUnread) != 0;
    view.UnlockStore(0);
    return is;
  };
  {
    // The saved cursor row of the index.
    auto w = OpenWindow();
    const int sent = RowWith(*w->view, u"sent one");
    CMailArticleData* store = w->doc.LockStore(true);
    ASSERT_NE(store, nullptr);
    store->Index().position = static_cast<uint32_t>(sent);
    w->doc.UnlockStore(0);
    SetMailWindowSettings(forced);
    CTTitleView second(w->doc, nullptr, &w->lower, m_dir.Path());
    second.resize(600, 200);
    second.OnInitialUpdate();
    EXPECT_EQ(second.CurrentRow(), sent);
    EXPECT_EQ(second.ShownArticleId(), *second.RowId(sent)) << "opening";
    EXPECT_TRUE(unread(second, sent));
    SetMailWindowSettings(before);
  }
  {
    // The cursor moved with the setting off, then the setting came on.
    auto w = OpenWindow();
    CTTitleView& view = *w->view;
    const int japanese = RowWith(view, u"まみむめも");
    view.SetCurrentRow(japanese);
    ASSERT_EQ(view.ShownArticleId(), 0u);
    SetMailWindowSettings(forced);
    ASSERT_NE(w->doc.LockStore(true), nullptr);
    w->doc.UnlockStore(-1);
    EXPECT_EQ(view.ShownArticleId(), *view.RowId(view.CurrentRow())) << "rebuild";
    EXPECT_TRUE(unread(view, view.CurrentRow()));
    SetMailWindowSettings(before);
  }
}

TEST_F(TitleViewTest, UnnamedPartsGetMadeUpNamesInAPrivateWorkFolder) {
  auto w = OpenWindow();
  const int report = RowWith(*w->view, u"could not send");
  ASSERT_GE(report, 0);
  w->view->SelectRowAndShow(report, true);
  const auto& files = w->view->Attachments();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path.filename().string().rfind("添付1", 0), 0u) << files[0].path;
  EXPECT_FALSE(files[0].enclosedMail);
  EXPECT_EQ(files[1].path.filename().string(), "メール1");
  EXPECT_TRUE(files[1].enclosedMail);
  const fs::path folder = w->view->WorkFolder();
  EXPECT_EQ(folder.parent_path(), m_dir.Path());
  EXPECT_EQ(folder.filename().string().rfind("$$TEMP$$", 0), 0u);
  struct stat info{};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(files[1].path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_GT(info.st_size, 0) << "the enclosed mail was written";
  EXPECT_EQ(w->lower.FileList().count(), 2);
  // Another article empties the folder first.
  w->view->SelectRowAndShow(RowWith(*w->view, u"まみむめも"), true);
  EXPECT_TRUE(w->view->Attachments().empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

// Keeps the changes a view hears, beside the real view.
class HintRecorder final : public TitleDocView {
 public:
  void OnStoreChanged(const StoreChange& change) override { changes.push_back(change); }
  std::vector<StoreChange> changes;
};

TEST_F(TitleViewTest, TwoWindowsOnOneStoreBothHearAMarkChange) {
  auto first = OpenWindow();
  auto second = OpenWindow();
  EXPECT_EQ(first->doc.GetStore(), second->doc.GetStore()) << "one store, loaded once";
  HintRecorder a, b;
  first->doc.AddView(&a);
  second->doc.AddView(&b);
  const int row = RowWith(*first->view, u"sent one");
  first->view->OnMarkIconClick(row, 2);  // the third column: mark 1000
  const std::vector<StoreChange> marks{StoreChange{StoreChange::Kind::Marks}};
  EXPECT_EQ(a.changes, marks);
  EXPECT_EQ(b.changes, marks);
  first->view->SelectRowAndShow(RowWith(*first->view, u"まみむめも"), true);
  EXPECT_EQ(b.changes.back(), StoreChange::Article(first->view->ShownArticleId()));
  first->doc.RemoveView(&a);
  second->doc.RemoveView(&b);
}

// The server-content mark on a head-only mail whose log cannot be opened
// says so at the click, and nothing changes.
TEST_F(TitleViewTest, TheServerContentMarkTellsALogThatDoesNotOpenAtTheClick) {
  auto w = OpenWindow();
  const int row = RowWith(*w->view, u"title only");
  ASSERT_GE(row, 0);
  fs::path log = m_dir / m_room->GetLogBase();
  log += ".DAT";
  fs::path aside = log;
  aside += ".aside";
  fs::rename(log, aside);
  test::ScriptedPrompt prompt;
  QtUiPost post;
  w->view->OnMarkIconClick(row, 2);  // the third column: mark 1000
  ASSERT_TRUE(test::WaitUntil([&] { return !prompt.History().empty(); }));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "message");
  EXPECT_EQ(prompt.History()[0].text, u"テキストファイルをオープンできません。");
  EXPECT_TRUE(w->doc.TakeReports().empty()) << "not kept for a later command";
  fs::rename(aside, log);
}

TEST_F(TitleViewTest, RefreshHintsKeepTheCursorOnItsArticle) {
  auto w = OpenWindow();
  CTTitleView& view = *w->view;
  const int sent = RowWith(view, u"sent one");
  view.SetCurrentRow(sent);
  const uint32_t id = *[&] {
    EXPECT_TRUE(view.LockStore(false));
    auto r = view.RowId(sent);
    view.UnlockStore(0);
    return r;
  }();
  // -1: the list is rebuilt in another order; the cursor follows its article.
  CMailArticleData* store = w->doc.LockStore(true);
  ASSERT_NE(store, nullptr);
  store->SetViewMode(1);
  w->doc.UnlockStore(-1);
  EXPECT_EQ(view.RowCount(), 4);
  ASSERT_TRUE(view.LockStore(false));
  EXPECT_EQ(view.RowId(view.CurrentRow()), id);
  view.UnlockStore(0);
  // -2, -3 and an id only repaint; 0 calls no view.
  HintRecorder recorder;
  w->doc.AddView(&recorder);
  for (const int64_t hint : {int64_t{-2}, int64_t{-3}, static_cast<int64_t>(id), int64_t{0}}) {
    ASSERT_NE(w->doc.LockStore(true), nullptr);
    w->doc.UnlockStore(hint);
  }
  EXPECT_EQ(recorder.changes, (std::vector<StoreChange>{StoreChange{StoreChange::Kind::TextsAndMarks},
                                                        StoreChange{StoreChange::Kind::Marks},
                                                        StoreChange::Article(id)}));
  w->doc.RemoveView(&recorder);
}

TEST_F(TitleViewTest, LockDepthNestsSharedAndRefusesAnInnerExclusive) {
  CTTitleDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(m_path, m_registry));
  CTTitleDoc other;
  ASSERT_TRUE(other.OnOpenDocument(m_path, m_registry));
  ASSERT_NE(doc.LockStore(false), nullptr);
  EXPECT_NE(doc.LockStore(false), nullptr) << "shared inside shared";
  EXPECT_EQ(doc.LockStore(true), nullptr) << "exclusive inside a lock";
  EXPECT_EQ(doc.LockDepth(), 2);
  EXPECT_EQ(other.LockStore(true), nullptr) << "another holder reads";
  doc.UnlockStore(0);
  doc.UnlockStore(0);
  EXPECT_NE(other.LockStore(true), nullptr);
  EXPECT_EQ(doc.LockStore(false), nullptr) << "another holder writes";
  other.UnlockStore(0);
  EXPECT_EQ(CTTitleDoc::RoomIdFromPath("/x/LOG/L0000012.IDX"), 12u);
  EXPECT_FALSE(CTTitleDoc::RoomIdFromPath("/x/LOG\\L0000012.IDX/other"));
  EXPECT_FALSE(CTTitleDoc::RoomIdFromPath("/x/LOG/M0000012.IDX"));
}

TEST_F(TitleViewTest, ARowLockedByAnotherWindowIsDrawnLaterNotBlank) {
  auto w = OpenWindow();
  CTTitleDoc other;
  ASSERT_TRUE(other.OnOpenDocument(m_path, m_registry));
  ASSERT_NE(other.LockStore(true), nullptr);
  std::u16string text;
  EXPECT_EQ(w->view->GetItemText(0, {}, nullptr, true, text), TrTextResult::kProvisional);
  other.UnlockStore(0);
  EXPECT_EQ(w->view->GetItemText(0, {}, nullptr, true, text), TrTextResult::kFinal);
  EXPECT_GT(text.size(), 3u);
}

TEST_F(TitleViewTest, APaintDuringItsOwnExclusiveOperationWaitsForItsEnd) {
  // An operation of the window's document changes the store with its log
  // open for writing; a repaint inside it (a progress display) must neither
  // read the rows nor meet the writer's lock.
  auto w = OpenWindow();
  w->view->show();
  ASSERT_TRUE(test::WaitUntil([&] { return w->view->Ctrl().viewport()->isVisible(); }));
  QApplication::processEvents();
  test::ScriptedPrompt prompt;
  CMailArticleData* store = w->doc.LockStore(true);
  ASSERT_NE(store, nullptr);
  {
    CXXFile log(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(store->OpenTextForUpdate(log));
    w->view->Ctrl().viewport()->repaint();
    log.Close();
  }
  w->doc.UnlockStore(0);
  EXPECT_TRUE(prompt.History().empty()) << "no sharing question";
  // Painted once the operation has ended.
  QApplication::processEvents();
  EXPECT_TRUE(prompt.History().empty());
}

// A long part is decoded through a temporary file; when none can be made the
// part is missing from the text, and the window says so, once.
TEST_F(TitleViewTest, APartThatCannotBeDecodedIsTold) {
  std::string mail =
      "From: big@example.com\nSubject: long part\nMessage-ID: <l5@example.com>\n"
      "Content-Type: multipart/mixed; boundary=b\n\n--b\n\nshort text\n--b\nContent-Transfer-Encoding: base64\n\n";
  test::AppendBase64Lines(mail, 0x300000 + 4096, "\n");
  mail += "--b--\n";
  Write(5, Queued("Type: Received-Mail;New", 5, mail));
  test::WriteFileBytes(m_dir / "plain-file", "x");
  test::DecoderTempFolderScope scope(m_dir / "plain-file" / "sub");
  test::ScriptedPrompt prompt;
  auto w = OpenWindow();
  const int row = RowWith(*w->view, u"long part");
  ASSERT_GE(row, 0);
  const size_t before = prompt.History().size();
  w->view->SelectRowAndShow(row, true);
  const std::u16string body(w->lower.Text().Logic().Text().Text());
  EXPECT_NE(body.find(u"short text"), std::u16string::npos);
  size_t told = 0;
  for (size_t i = before; i < prompt.History().size(); ++i) {
    if (prompt.History()[i].text.find(u" 一時ファイルを作成できません。") != std::u16string::npos) ++told;
  }
  EXPECT_EQ(told, 1u);
}

TEST_F(TitleViewTest, AMissingTextLogShowsTitlesAndSaysSo) {
  { auto w = OpenWindow(); }  // imports and saves
  fs::remove(m_dir / m_room->GetLogBase().replace_extension(".DAT"));
  auto w = OpenWindow();
  ASSERT_EQ(w->view->RowCount(), 4);
  w->view->SelectRowAndShow(0, true);
  const std::u16string body(w->lower.Text().Logic().Text().Text());
  // The receiving room's import may make a new, empty log: the article then
  // lies past its end, which is said in the same place.
  EXPECT_NE(body.find(u"テキストログ"), std::u16string::npos) << Utf16ToUtf8(body);
  EXPECT_TRUE(w->view->Attachments().empty());
}

// The tip of a title row follows SETTING.DAT's ClickThroughTip as the
// program installs it: on by default, off when the file says so.
TEST_F(TitleViewTest, TheTipPassesClicksOnAsTheSettingsSay) {
  const MailWindowSettings previous = CurrentMailWindowSettings();
  for (const int32_t setting : {1, 0}) {
    SCOPED_TRACE(setting);
    AppSettings app;
    ResetSettings(app);
    app.ClickThroughTip = setting;
    ApplyAppSettingsToMailWindow(app);
    auto w = OpenWindow();
    EXPECT_EQ(w->view->Ctrl().ClickThroughTip(), setting != 0);
  }
  SetMailWindowSettings(previous);
}

// Unread marks cleared by showing reach the index through the store's safe
// save: killed at any step of a later save, the index still loads whole and
// keeps every mark an earlier save wrote.
TEST_F(TitleViewTest, KilledWhileSavingNeverLosesAMarkAlreadyOnDisk) {
  { auto w = OpenWindow(); }  // the import, saved
  const fs::path saved = m_dir / "first-save-done";
  int kills = 0;
  for (int step = 1; step < 60; ++step) {
    SCOPED_TRACE(step);
    fs::remove(saved);
    { auto w = OpenWindow(); w->view->SelectRowAndShow(0, false); }  // no mark change
    const int status = test::RunInChild([&] {
      auto w = OpenWindow();
      w->view->SelectRowAndShow(RowWith(*w->view, u"まみむめも"), true);
      w->view->SaveStore();
      test::WriteFileBytes(saved, std::to_string(w->view->ShownArticleId()));
      test::ChooseKillStep(step);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      w->view->SelectRowAndShow(RowWith(*w->view, u"sent one"), true);
      w->view->SaveStore();
      return 0;
    });
    SetStoreKillPointHook(nullptr);
    if (status == -SIGKILL) ++kills;
    CMailArticleData store;
    ASSERT_TRUE(store.Load(m_room->GetIndexPath(), 0));
    EXPECT_TRUE(store.TakeReports().empty()) << "the index loaded without a rebuild";
    ASSERT_EQ(store.GetRecordCount(), 4u);
    if (fs::exists(saved)) {
      const uint32_t shown = static_cast<uint32_t>(std::stoul(test::ReadFileBytes(saved)));
      const MAILADDATA* japanese = store.FindRecordById(shown);
      ASSERT_NE(japanese, nullptr);
      EXPECT_EQ(japanese->flags & kArticleUnread, 0u) << "a mark saved before the kill stays";
    }
    // Put the marks back for the next step.
    CTTitleDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(m_path, m_registry));
    CMailArticleData* open = doc.LockStore(true);
    ASSERT_NE(open, nullptr);
    for (size_t i = 0; i < open->GetRecordCount(); ++i) (void)open->SetRecordFlag(*open->GetRecord(i), kArticleUnread, true);
    doc.UnlockStore(0);
    if (status == 0) break;  // the child got past every kill point
  }
  EXPECT_GT(kills, 1) << "the saves pass kill points";
}

// What a close may have done to the index file: the same inode, change
// time, modification time and bytes mean it was neither replaced nor
// written.
struct IndexFileState {
  ino_t inode = 0;
  timespec modified{}, changed{};
  std::string bytes;
  bool operator==(const IndexFileState& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec && bytes == other.bytes;
  }
};

IndexFileState IndexFileStateOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return {info.st_ino, info.st_mtim, info.st_ctim, test::ReadFileBytes(path)};
}

// Opening a window takes the store's exclusive lock, which marks the store
// changed: closing it saves the index (a new file renamed into place), and a
// mark that did change reaches the disk.
TEST_F(TitleViewTest, ClosingAWindowSavesTheIndexTheLockMarkedChanged) {
  // The first window imports the queue and fills the rows' cached facts
  // (the internal header lengths, the attachment marks).
  {
    auto w = OpenWindow();
    for (int row = 0; row < w->view->RowCount(); ++row) (void)w->view->RowText(row);
  }
  const IndexFileState before = IndexFileStateOf(m_path);
  {
    auto w = OpenWindow();
    ASSERT_EQ(w->view->RowCount(), 4);
    for (int row = 0; row < w->view->RowCount(); ++row) (void)w->view->RowText(row);
    CMailArticleData* store = w->doc.LockStore(true);  // taken and given back without a change
    ASSERT_NE(store, nullptr);
    w->doc.UnlockStore(0);
  }
  const IndexFileState after = IndexFileStateOf(m_path);
  EXPECT_FALSE(after == before) << "the close saved the index";
  EXPECT_EQ(after.bytes.size(), before.bytes.size());
  {
    auto w = OpenWindow();
    w->view->SelectRowAndShow(RowWith(*w->view, u"まみむめも"), true);
  }
  EXPECT_NE(IndexFileStateOf(m_path).bytes, before.bytes) << "the cleared unread mark was saved";
  CMailArticleData store;
  ASSERT_TRUE(store.Load(m_room->GetIndexPath(), 0));
  int unread = 0;
  for (size_t i = 0; i < store.GetRecordCount(); ++i) unread += (store.GetRecord(i)->flags & kArticleUnread) ? 1 : 0;
  EXPECT_EQ(unread, 3);
}

TEST(AttachmentNameTest, NamesFromMailBecomeOneCleanComponent) {
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view out;
  };
  const Case cases[] = {
      {"plain", u"report.pdf", u"report.pdf"},
      {"slashes", u"../../etc/passwd", u"_.._etc_passwd"},
      {"backslashes", u"..\\..\\x.exe", u"_.._x.exe"},
      {"control and NUL", std::u16string_view(u"a\x01" u"b\0c", 5), u"a_b_c"},
      {"leading dots", u"...hidden", u"hidden"},
      {"trailing blanks and dots", u"name. . ", u"name"},
      {"nothing left", u" . ", u""},
      {"Japanese", u"添付ファイル.txt", u"添付ファイル.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SafeAttachmentName(c.in), c.out);
  }
  const std::u16string longName(300, u'あ');
  EXPECT_EQ(Utf16ToUtf8(SafeAttachmentName(longName)).size(), 255u);
  EXPECT_EQ(NumberedAttachmentName(u"a.txt", 2), u"a (2).txt");
  EXPECT_LE(Utf16ToUtf8(NumberedAttachmentName(SafeAttachmentName(longName), 3)).size(), 255u);
}

TEST(AttachmentNameTest, DuplicatesAreNumberedAndLinksAreNeverFollowed) {
  test::TempDir dir;
  AttachmentWorkFolder folder(dir.Path());
  ASSERT_TRUE(folder.Create());
  EXPECT_EQ(folder.CreateFile(u"a.txt")->filename(), "a.txt");
  EXPECT_EQ(folder.CreateFile(u"a.txt")->filename(), "a (2).txt");
  EXPECT_EQ(folder.CreateFile(u"..")->filename(), "添付");
  // A link planted under a name the folder would use is not written through.
  const fs::path target = dir / "outside";
  test::WriteFileBytes(target, "keep");
  fs::create_symlink(target, folder.Path() / "b.txt");
  const std::optional<fs::path> made = folder.CreateFile(u"b.txt");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->filename(), "b (2).txt");
  EXPECT_EQ(test::ReadFileBytes(target), "keep");
  folder.Empty();
  EXPECT_TRUE(fs::is_empty(folder.Path()));
  EXPECT_EQ(test::ReadFileBytes(target), "keep");
}

// Each window's work folder is the lowest free "$$TEMP$$" number of the data
// folder, reserved while the window lives even before it is made; the folder
// is made 0700 and only when nothing is under its name (a link planted there
// is neither followed nor removed), and it goes with its window.
TEST(AttachmentNameTest, WorkFoldersTakeTheLowestFreeNumberAndAreMadeExclusively) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "$$TEMP$$00001", "a file of the name");
  fs::path firstPath;
  {
    AttachmentWorkFolder first(dir.Path());
    AttachmentWorkFolder second(dir.Path());
    ASSERT_TRUE(second.Create());
    ASSERT_TRUE(first.Create());
    firstPath = first.Path();
    EXPECT_EQ(firstPath.filename(), "$$TEMP$$00002");
    EXPECT_EQ(second.Path().filename(), "$$TEMP$$00003");
    struct stat st {};
    ASSERT_EQ(::lstat(firstPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(first.CreateFile(u"a.txt"));
  }
  EXPECT_FALSE(fs::exists(firstPath));
  EXPECT_EQ(test::ReadFileBytes(dir / "$$TEMP$$00001"), "a file of the name");

  // A link put in the chosen folder's place before it is made.
  const fs::path outside = dir / "outside";
  fs::create_directory(outside);
  {
    AttachmentWorkFolder folder(dir.Path());
    fs::create_directory_symlink(outside, dir / "$$TEMP$$00002");
    EXPECT_FALSE(folder.Create());
    EXPECT_FALSE(folder.CreateFile(u"a.txt"));
    EXPECT_FALSE(folder.Create()) << "a second try uses no folder it did not make";
  }
  EXPECT_TRUE(fs::is_symlink(dir / "$$TEMP$$00002"));
  EXPECT_TRUE(fs::is_empty(outside));
}

// A mail of thousands of parts of one name gets a file for each, numbered on
// from the last (not given up after the first thousand), and an emptied
// folder numbers from the start again.
TEST(AttachmentNameTest, ThousandsOfPartsOfOneNameEachGetTheirFile) {
  test::TempDir dir;
  AttachmentWorkFolder folder(dir.Path());
  ASSERT_TRUE(folder.Create());
  std::optional<fs::path> last;
  for (int i = 0; i < 1500; ++i) {
    last = folder.CreateFile(u"a.txt");
    ASSERT_TRUE(last) << i;
  }
  EXPECT_EQ(last->filename(), "a (1500).txt");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1500);
  folder.Empty();
  EXPECT_EQ(folder.CreateFile(u"a.txt")->filename(), "a.txt");
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

// The last window of a mailbox saves its index as it closes; when that save
// fails, the person is told with the file's path once the window is gone.
TEST_F(TitleViewTest, AnIndexThatCannotBeSavedAsTheLastWindowClosesIsTold) {
  { auto w = OpenWindow(); }  // the import, saved
  test::ScriptedPrompt prompt;
  QtUiPost post;
  {
    auto w = OpenWindow();
    w->view->SelectRowAndShow(RowWith(*w->view, u"まみむめも"), true);  // a cleared mark to save
    // A folder with a file in it at the index's name: the save cannot put
    // the new index in its place.
    fs::remove(m_path);
    fs::create_directory(m_path);
    test::WriteFileBytes(m_path / "kept", "x");
  }
  ASSERT_TRUE(test::WaitUntil([&] { return !prompt.History().empty(); }));
  const std::u16string& told = prompt.History().front().text;
  EXPECT_NE(told.find(u"ファイルがオープンできません。"), std::u16string::npos) << Utf16ToUtf8(told);
  EXPECT_NE(told.find(u"IDX"), std::u16string::npos) << Utf16ToUtf8(told);
  // The store stays loaded with its change; once the way is clear, the next
  // window's close saves it.
  EXPECT_EQ(LoadedObjectCount(), 1u);
  fs::remove_all(m_path);
  { auto w = OpenWindow(); }
  EXPECT_EQ(LoadedObjectCount(), 0u);
  EXPECT_TRUE(fs::is_regular_file(m_path));
}

}  // namespace
}  // namespace taruvo
