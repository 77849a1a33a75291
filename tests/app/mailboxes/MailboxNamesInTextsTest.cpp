// Every text that names a mailbox names the receiving room as the person
// knows it ("受信メールボックス"), never after its file ("L0000001"): one
// row for each place that builds such a text, over a data folder whose
// receiving room still bears its file's name. (The mail window's title, its
// preparing text and the duplicate detection's target are checked with the
// mail window's commands.)
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "migrate/CacheRebuild.h"
#include "migrate/RoomScan.h"
#include "platform/text/WideText.h"
#include "sort/expression/CTSPItem.h"
#include "sort/stringsearch/CStringSearchRun.h"
#include "sort/ui/CTStringSearchDialog.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/DataFolder.h"
#include "store/files/RoomFacts.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/FlatMailboxTree.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "ui/controlcenter/MailboxProperties.h"

namespace taruvo {
namespace {

// Records the room names a search and a file maintenance show.
class NamesShown final : public StringSearchProgress, public RoomScanProgress, public CacheRebuildProgress {
 public:
  // The three progress interfaces report a room's name in different forms: a string, a view with a
  // number, an optional view. All end in the one list, in the order reported.
  void SetRoomName(const std::u16string& name) override { names.push_back(name); }
  void CountProcessed() override {}
  void CountFound() override {}
  void CountDamaged() override {}
  void DispatchMessages(bool) override {}
  // Never cancelling, here and in Aborted, lets each run go on to report its rooms.
  bool IsCancelled() const override { return false; }
  // The view is copied into a string of the list's own, since the text behind it need not outlive
  // the call.
  void SetRoom(std::u16string_view name, size_t) override { names.emplace_back(name); }
  bool Aborted() override { return false; }
  void SetPhase(Phase) override {}
  void SetRoomName(std::optional<std::u16string_view> name) override {
    // A report without a name adds nothing to the list.
    if (name) names.emplace_back(*name);
  }

  std::u16string Joined() const {
    std::u16string all;
    // The separator after each name keeps neighbours apart: "a" and "b" give "a|b|", so no match
    // can arise across two names. An empty list gives an empty text.
    for (const std::u16string& name : names) all += name + u"|";
    return all;
  }
  std::vector<std::u16string> names;
};

class MailboxNamesInTextsTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::filesystem::create_directory(m_dir / "LOG");
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    m_previous = SetRoomRegistry(&m_registry);
    m_receiving = m_registry.GetTempRoom(true);
    ASSERT_NE(m_receiving, nullptr);
    // The precondition of the whole test: were the room already named otherwise, a place that
    // showed the raw name would go unnoticed.
    ASSERT_EQ(m_receiving->name, Utf8ToUtf16(m_receiving->GetFileName())) << "a new receiving room bears its file's name";
  }
  // The registry is a member of this fixture, so it must stop being the current one before it is
  // destroyed.
  void TearDown() override { SetRoomRegistry(m_previous); }

  // Runs a real search over the receiving room and returns the names shown as progress, followed
  // by the texts of the failures.
  std::u16string SearchTexts(bool lockedElsewhere) {
    std::unique_ptr<CDemmandLoadHandle> holder;
    if (lockedElsewhere) {
      // An exclusive lock on the room's index, held by a second handle, makes the search meet a
      // mailbox in use.
      holder = OpenRoomIndex(*m_receiving);
      EXPECT_TRUE(holder && holder->Lock(CDemmandLoadHandle::LockMode::Exclusive));
    }
    FlatMailboxTree tree({m_receiving->id});
    LastStringSearch last;
    NamesShown shown;
    CStringSearchRun run(m_registry, tree, last, shown, nullptr);
    std::u16string error;
    const std::unique_ptr<CTSPItem> expression = CTSPItem::Create(u"見積", error, false, false, false);
    StringSearchRequest request;
    // The request holds only a raw pointer, so `expression` has to live until Run has returned.
    request.expression = expression.get();
    request.roomIds = {m_receiving->id};
    const StringSearchResult result = run.Run(request);
    std::u16string texts = shown.Joined();
    // The failure texts join the progress names, so the checks cover both; a file name in either
    // fails the row.
    for (const Failure& failure : result.failures) texts += failure.text;
    // Released only after the search, which has to find the lock in place. Without a lock there is
    // no handle.
    if (holder) (void)holder->Release();
    return texts;
  }

  test::TempDir m_dir;
  test::ScriptedPrompt m_prompt;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  CRoomInfo* m_receiving = nullptr;
};

TEST_F(MailboxNamesInTextsTest, TheReceivingRoomIsNamedAsThePersonKnowsIt) {
  struct Case {
    const char* place;
    std::function<std::u16string(MailboxNamesInTextsTest&)> text;
  };
  // The functions are called in the loop below, not while the table is built, so each row makes
  // its text when its turn comes. A new place that names a mailbox needs a row here.
  const Case kCases[] = {
      {"a store's messages and progress texts", [](MailboxNamesInTextsTest& t) {
         return LookUpRoomFacts(t.m_receiving->id).name;
       }},
      {"the string search's place", [](MailboxNamesInTextsTest& t) { return t.SearchTexts(false); }},
      {"the string search's mailbox in use", [](MailboxNamesInTextsTest& t) { return t.SearchTexts(true); }},
      {"the string search dialog's mailboxes", [](MailboxNamesInTextsTest& t) {
         return JoinSearchRoomNames({t.m_receiving});
       }},
      {"the mailbox properties' mailboxes", [](MailboxNamesInTextsTest& t) {
         // The function takes a list of rooms, so the single room goes into an array.
         CRoomInfo* rooms[] = {t.m_receiving};
         return PropertiesTargetText(rooms);
       }},
      {"file maintenance's progress", [](MailboxNamesInTextsTest& t) {
         NamesShown shown;
         CRoomInfo* rooms[] = {t.m_receiving};
         (void)ScanRoomsForMaintenance(rooms, RoomScanOptions{}, &shown);
         return shown.Joined();
       }},
      {"the Unicode cache check's progress", [](MailboxNamesInTextsTest& t) {
         // A fresh recorder for the row, so that names recorded by an earlier one cannot make it
         // pass.
         NamesShown shown;
         CRoomInfo* rooms[] = {t.m_receiving};
         (void)RebuildUnicodeCaches(rooms, CacheRebuildOptions{}, shown);
         return shown.Joined();
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.place);
    const std::u16string text = c.text(*this);
    // Both checks are needed: a text could hold the known name and the file's name together.
    // "L000" is the beginning of names such as "L0000001", so the check does not depend on the
    // room's number.
    EXPECT_NE(text.find(u"受信メールボックス"), std::u16string::npos) << Utf16ToUtf8(text);
    EXPECT_EQ(text.find(u"L000"), std::u16string::npos) << Utf16ToUtf8(text);
  }
}

}  // namespace
}  // namespace taruvo
