// Start-up's removal of unfinished spool files whose mail the next access
// fetches again, and what it leaves for the quarantine.
#include "transfer/spool/UnfinishedSpoolFiles.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

// Builds the bytes of a spool file that was never completed. The mark is the first character:
// "$ype:" stands where a finished file has "Type:", and the finished row below turns one into the
// other by swapping that character for a T. The leading lines end at the blank line, and rest
// follows as the mail data received so far, which may stop anywhere.
std::string UnfinishedSpool(std::string_view kind, std::string_view address, std::string_view uidl,
                            std::string_view rest) {
  return "$ype: Received-" + std::string(kind) + "\r\nMy-Account: " + std::string(address) + "\r\nPOP3-UIDL: " +
         std::string(uidl) + "\r\nTaruvo-Time: 1700000000\r\n\r\n" + std::string(rest);
}

// One account and a list of three items face ten spool files, five to be removed and five to stay.
// A file goes only if its mail will be fetched again, or if it is empty. Whatever cannot be
// matched to such a mail stays on disk: an unknown account, leading lines cut off inside the UIDL
// line, a sent copy.
TEST(UnfinishedSpoolFiles, OnlyFilesWhoseMailComesAgainGo) {
  struct Case {
    const char* name;
    std::string bytes;
    bool removed;
  };
  const Case cases[] = {
      {"new item: registered just before the kill", UnfinishedSpool("Mail;New", "me@example.com", "NEW1", "Subject: a\r\n"), true},
      {"no item yet: cut in the middle of the data", UnfinishedSpool("Mail;New", "me@example.com", "NONE", "Subj"), true},
      {"download reserved", UnfinishedSpool("Mail", "me@example.com", "RES1", ""), true},
      {"header copy beside its mail", UnfinishedSpool("Header", "me@example.com", "NEW1", ""), true},
      {"empty: killed before the first write", "", true},
      {"item already taken into a mailbox", UnfinishedSpool("Mail", "me@example.com", "TAKEN", ""), false},
      {"unknown account", UnfinishedSpool("Mail;New", "other@example.com", "NEW1", ""), false},
      {"leading lines cut short", "$ype: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-U", false},
      {"finished mail", "T" + UnfinishedSpool("Mail;New", "me@example.com", "NEW1", "").substr(1), false},
      {"unfinished sent copy", "$ype: Sent-Mail\r\nMy-Account: me@example.com\r\n\r\nSubject: s\r\n", false},
  };
  test::TempDir dir;
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Address = u"me@example.com";
  // The account has been moved into the array by now, so its ID has to be read through the pointer
  // that Add returns.
  const uint32_t id = accounts.Add(std::move(account))->ID;
  CReceiveMailLists lists(dir.Path());
  CReceiveMailList* list = lists.GetList(id, true);
  // Naming the pair type on the first element lets the others be bare braces. "NONE" is left out
  // on purpose: the row that uses it stands for a mail with no item yet.
  for (const auto& [uidl, flags] : {std::pair<const char*, uint32_t>{"NEW1", RMI_NEW},
                                    {"RES1", RMI_DOWNLOAD_RESERVED},
                                    {"TAKEN", RMI_WHOLE}}) {
    auto item = list->NewItem();
    item->UIDL = uidl;
    item->Flags = flags;
    // FindByUIDL fills in the index that Insert then takes. Its result is dropped because none of
    // these UIDLs is on the list yet.
    int index = 0;
    (void)list->FindByUIDL(uidl, &index);
    list->Insert(index, std::move(item));
  }
  const std::filesystem::path spool = dir / "NEW";
  std::filesystem::create_directories(spool);
  int number = 0;
  std::map<std::string, const Case*> names;
  for (const Case& c : cases) {
    char name[32];
    std::snprintf(name, sizeof name, "%010d.ne$", ++number);
    test::WriteFileBytes(spool / name, c.bytes);
    // The cache name is the whole spool name plus a suffix, such as 0000000001.ne$.uc$. It is
    // written for every row, so the checks can tell whether the cache shares the fate of its spool
    // file.
    test::WriteFileBytes(spool / (std::string(name) + ".uc$"), "cache");
    names[name] = &c;
  }
  const std::vector<std::string> removed = RemoveRefetchedSpoolFiles(spool, lists, accounts);
  for (const auto& [name, c] : names) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(std::filesystem::exists(spool / name), !c->removed);
    EXPECT_EQ(std::filesystem::exists(spool / (name + ".uc$")), !c->removed);
    // The returned names are searched rather than compared by position, so the test does not
    // depend on the order in which the directory is read.
    EXPECT_EQ(std::find(removed.begin(), removed.end(), name) != removed.end(), c->removed);
  }
  // Nothing on the lists changed: the items still say what comes again.
  EXPECT_EQ(list->Items.size(), 3u);
}

TEST(UnfinishedSpoolFiles, ALinkInTheSpoolIsLeftAlone) {
  // A link under a spool name that leads to an empty file, or to an
  // unfinished copy whose mail comes again, is no spool file of this run.
  test::TempDir dir;
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Address = u"me@example.com";
  (void)accounts.Add(std::move(account));
  CReceiveMailLists lists(dir.Path());
  const std::filesystem::path spool = dir / "NEW";
  const std::filesystem::path elsewhere = dir / "elsewhere";
  std::filesystem::create_directories(spool);
  std::filesystem::create_directories(elsewhere);
  test::WriteFileBytes(elsewhere / "empty", "");
  // The same kind of content is removed in the test above when it sits in a regular file, so here
  // only the link can be what keeps it.
  test::WriteFileBytes(elsewhere / "unfinished", UnfinishedSpool("Mail;New", "me@example.com", "NONE", ""));
  std::filesystem::create_symlink(elsewhere / "empty", spool / "0000000001.ne$");
  std::filesystem::create_symlink(elsewhere / "unfinished", spool / "0000000002.ne$");
  EXPECT_TRUE(RemoveRefetchedSpoolFiles(spool, lists, accounts).empty());
  for (const char* name : {"0000000001.ne$", "0000000002.ne$"}) {
    SCOPED_TRACE(name);
    // is_symlink looks at the link itself, whereas exists would follow it and report on the
    // target.
    EXPECT_TRUE(std::filesystem::is_symlink(spool / name));
  }
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "empty"));
}

}  // namespace
}  // namespace taruvo
