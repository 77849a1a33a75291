// Accounts: ACCOUNT.DAT against a hand-written fixture, the damaged cases,
// ids, lookups, and passwords kept out of the file.
#include "transfer/accounts/CAccountArray.h"

#include <gtest/gtest.h>

#include "foundation/settings/PasswordScramble.h"
#include "platform/services/SecretStore.h"
#include "platform/text/WideText.h"
#include "tests/support/ContainerText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// ACCOUNT.DAT sits directly in the folder given to Load and Save, so a case decides the exact
// account text the loader meets.
void WriteAccountFile(const std::filesystem::path& folder, std::string_view body) {
  test::WriteContainerBody(folder / "ACCOUNT.DAT", body);
}

std::string ReadAccountFile(const std::filesystem::path& folder) { return test::ReadContainerBody(folder / "ACCOUNT.DAT"); }

// Key order and spelling matter here, since the round trip compares the whole text. The first
// account has repeated keys (Alias, Handles), which load as lists, and a negative TimeOut. The
// second has many empty values and neither Alias nor Handles lines, so an empty list must write no
// line at all.
constexpr std::string_view kAccount =
    "[Account]\n"
    "ID=0000000A\n"
    "Title=仕事\n"
    "Address=taro@example.jp\n"
    "Alias=t.yamada@example.jp\n"
    "Alias=boss@example.jp\n"
    "RecvType=0\n"
    "RecvServer=pop.example.jp\n"
    "RecvPort=995\n"
    "Account=taro\n"
    "PasswordU=\n"
    "APOP=1\n"
    "POPSSL=1\n"
    "POPv6=0\n"
    "SendServer=smtp.example.jp\n"
    "SendPort=465\n"
    "SMTPAUTH=1\n"
    "SMTPAUTHSecure=0\n"
    "SMTPSpecificPassword=0\n"
    "SMTPAccount=\n"
    "SMTPPasswordU=\n"
    "SMTPSSL=1\n"
    "SMTPv6=0\n"
    "TimeOut=-5\n"
    "MaxRcpt=100\n"
    "DeleteAfterRead=1\n"
    "DeleteDuration=0\n"
    "Duration=14\n"
    "Handle=山田太郎\n"
    "Handles=山田太郎\n"
    "Handles=Taro\n"
    "ChangeDefaultHandle=1\n"
    "ReplyAddress=\n"
    "ChangeDefaultReplyAddress=1\n"
    "DefSortDest=仕事箱\n"
    "Active=1\n"
    "ReadContents=1\n"
    "ReadContentsLimit=1\n"
    "ReadContentsThreshold=3072\n"
    "[Account]\n"
    "ID=FFFFFFFF\n"
    "Title=\n"
    "Address=\n"
    "RecvType=0\n"
    "RecvServer=\n"
    "RecvPort=110\n"
    "Account=\n"
    "PasswordU=\n"
    "APOP=0\n"
    "POPSSL=0\n"
    "POPv6=0\n"
    "SendServer=\n"
    "SendPort=25\n"
    "SMTPAUTH=0\n"
    "SMTPAUTHSecure=0\n"
    "SMTPSpecificPassword=0\n"
    "SMTPAccount=\n"
    "SMTPPasswordU=\n"
    "SMTPSSL=0\n"
    "SMTPv6=0\n"
    "TimeOut=180\n"
    "MaxRcpt=100\n"
    "DeleteAfterRead=0\n"
    "DeleteDuration=0\n"
    "Duration=14\n"
    "Handle=\n"
    "ChangeDefaultHandle=1\n"
    "ReplyAddress=\n"
    "ChangeDefaultReplyAddress=1\n"
    "DefSortDest=\n"
    "Active=1\n"
    "ReadContents=1\n"
    "ReadContentsLimit=0\n"
    "ReadContentsThreshold=3072\n";

// Loads and saves without an edit in between. The field checks in the middle are needed because
// equal text alone would not show that the values reached the right fields.
TEST(AccountFile, RoundTripsByteForByte) {
  test::TempDir dir;
  WriteAccountFile(dir.Path(), kAccount);
  MemorySecretStore secrets;
  CAccountArray accounts;
  accounts.Load(dir.Path(), secrets);
  ASSERT_EQ(accounts.Accounts.size(), 2u);
  const CAccountData& a = *accounts.Accounts[0];
  // Ids are written as eight hex digits: 0000000A is 10.
  EXPECT_EQ(a.ID, 0xAu);
  EXPECT_EQ(a.Title, u"仕事");
  EXPECT_EQ(a.Aliases, (std::vector<std::u16string>{u"t.yamada@example.jp", u"boss@example.jp"}));
  EXPECT_EQ(a.TimeOut, -5);
  EXPECT_EQ(a.Handles.size(), 2u);
  // The highest possible 32-bit id must load unchanged. An account holds it, so saving adds no
  // [AccountIDs] section and the text can still match.
  EXPECT_EQ(accounts.Accounts[1]->ID, 0xFFFFFFFFu);
  ASSERT_TRUE(accounts.Save(dir.Path(), secrets));
  EXPECT_EQ(ReadAccountFile(dir.Path()), kAccount);

  // Having no accounts is a valid state: saving succeeds with an empty body, and that body loads
  // as no accounts.
  CAccountArray none;
  ASSERT_TRUE(none.Save(dir.Path(), secrets));
  EXPECT_EQ(ReadAccountFile(dir.Path()), "");
  none.Load(dir.Path(), secrets);
  EXPECT_TRUE(none.Accounts.empty());
}

TEST(AccountFile, DamagedSectionsLoadToWhatIsSound) {
  test::TempDir dir;
  // Two accounts survive. The Title before any section is ignored. ID=2 is the same number as
  // 00000002, so the second holder is dropped and the first wins. Sections without an id or with
  // id 0 are dropped, and [account] is not recognised because case counts. [Other] ends the
  // section before it, so its Title does not replace "third".
  WriteAccountFile(dir.Path(),
                   "Title=outside\n"
                   "[Account]\nID=00000002\nTitle=first\nRecvPort=x1\n"
                   "[Account]\nID=2\nTitle=same id\n"
                   "[Account]\nTitle=no id\n"
                   "[account]\nID=00000005\nTitle=lower case\n"
                   "[Account]\nID=00000003\nTitle=third\n[Other]\nTitle=after a bracket\n"
                   "[Account]\nID=0\nTitle=zero\n");
  MemorySecretStore secrets;
  CAccountArray accounts;
  accounts.Load(dir.Path(), secrets);
  ASSERT_EQ(accounts.Accounts.size(), 2u);
  EXPECT_EQ(accounts.Accounts[0]->Title, u"first");
  // The unreadable "x1" becomes 0 and costs only that field, not the account.
  EXPECT_EQ(accounts.Accounts[0]->RecvPort, 0);
  EXPECT_EQ(accounts.Accounts[1]->Title, u"third");
}

// A keyring that never answers.
class NoKeyring final : public SecretStore {
 public:
  // NoKeyring is a different answer from NotFound: it says nothing about whether a password is
  // stored.
  SecretStatus Store(const SecretKey&, std::u16string_view) override { return SecretStatus::NoKeyring; }
  SecretReadResult Read(const SecretKey&) override { return {SecretStatus::NoKeyring, {}}; }
  SecretStatus Remove(const SecretKey&) override { return SecretStatus::NoKeyring; }
};

// The first two blocks save the same array, once with a working store and once with a silent one;
// the third replaces the file with one that still carries passwords.
TEST(AccountFile, PasswordsLiveInTheSecretStoreNeverInTheFile) {
  test::TempDir dir;
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Password = u"pop-Secret1";
  account->SMTPPassword = u"smtp-Secret2";
  account->Title = u"a\r\nID=00000099";  // a line break cannot forge a line
  accounts.Add(std::move(account));
  {
    MemorySecretStore secrets;
    ASSERT_TRUE(accounts.Save(dir.Path(), secrets));
    const std::string text = ReadAccountFile(dir.Path());
    // The key stays in the file with an empty value. The APOP after it pins this to the POP
    // password, as SMTPPasswordU ends in the same letters.
    EXPECT_NE(text.find("PasswordU=\nAPOP"), std::string::npos);
    // The CR and LF are dropped and the two halves joined, so the forged ID stays part of the
    // title.
    EXPECT_NE(text.find("Title=aID=00000099\n"), std::string::npos);
    // The store's key is the id in the file's eight-digit form. Add gave the first account id 1,
    // hence 00000001; another format would no longer find passwords already stored.
    const SecretReadResult stored = secrets.Read({u"00000001", SecretRole::Pop3Password});
    EXPECT_EQ(stored.status, SecretStatus::Ok);
    EXPECT_EQ(stored.secret, u"pop-Secret1");
    // A fresh array, so its passwords can only have come from the store.
    CAccountArray back;
    back.Load(dir.Path(), secrets);
    ASSERT_EQ(back.Accounts.size(), 1u);
    EXPECT_EQ(back.Accounts[0]->Password, u"pop-Secret1");
    EXPECT_EQ(back.Accounts[0]->SMTPPassword, u"smtp-Secret2");
  }
  {
    NoKeyring none;
    ASSERT_TRUE(accounts.Save(dir.Path(), none));
    // Both passwords contain "Secret", so one search covers them. Saving succeeds without a
    // keyring, yet does not fall back to writing them in the file.
    EXPECT_EQ(ReadAccountFile(dir.Path()).find("Secret"), std::string::npos);
    CAccountArray back;
    back.Load(dir.Path(), none);
    EXPECT_EQ(back.Accounts[0]->Password, u"");
  }
  {
    // Passwords of older files are read (both stored forms) and move to the store at the next save.
    WriteAccountFile(dir.Path(), "[Account]\nID=00000001\nPassword=" +
                                     Utf16ToUtf8(ScramblePasswordBytes("12345678old-pass")) + "\nSMTPPasswordU=" +
                                     Utf16ToUtf8(ScramblePassword(u"ABCDEFGHwide-pass")) + "\n");
    // Starts empty, so the passwords checked below can only come from the file.
    MemorySecretStore secrets;
    CAccountArray back;
    back.Load(dir.Path(), secrets);
    ASSERT_EQ(back.Accounts.size(), 1u);
    // Both stored forms lose their first eight characters on reading: 12345678old-pass gives
    // old-pass.
    EXPECT_EQ(back.Accounts[0]->Password, u"old-pass");
    EXPECT_EQ(back.Accounts[0]->SMTPPassword, u"wide-pass");
    ASSERT_TRUE(back.Save(dir.Path(), secrets));
    EXPECT_EQ(secrets.Read({u"00000001", SecretRole::SmtpPassword}).secret, u"wide-pass");
    EXPECT_NE(ReadAccountFile(dir.Path()).find("SMTPPasswordU=\n"), std::string::npos);
  }
}

// A keyring that answers only once it is told to (locked, or its unlock
// refused, until then).
class LateKeyring final : public SecretStore {
 public:
  bool answering = false;
  // Keeps its secrets while the keyring is silent, so the test can tell a password that was out of
  // reach from one that was deleted.
  MemorySecretStore kept;
  SecretStatus Store(const SecretKey& key, std::u16string_view secret) override {
    return answering ? kept.Store(key, secret) : SecretStatus::NoKeyring;
  }
  SecretReadResult Read(const SecretKey& key) override {
    return answering ? kept.Read(key) : SecretReadResult{SecretStatus::NoKeyring, {}};
  }
  SecretStatus Remove(const SecretKey& key) override { return answering ? kept.Remove(key) : SecretStatus::NoKeyring; }
};

// A password that could not be read is empty in memory, just like one the user cleared. Saving has
// to tell them apart: the first must leave the stored secret alone, the second must remove it.
TEST(AccountFile, AKeyringSilentAtLoadKeepsItsPasswordsAndOnlyAClearedOneGoes) {
  test::TempDir dir;
  LateKeyring keyring;
  keyring.answering = true;
  {
    CAccountArray accounts;
    for (int i = 0; i < 2; ++i) {
      auto account = std::make_unique<CAccountData>();
      // Gives pop-a and pop-b, so the last check shows that the second account kept its own
      // password.
      account->Password = u"pop-" + std::u16string(1, static_cast<char16_t>(u'a' + i));
      account->SMTPPassword = u"smtp";
      accounts.Add(std::move(account));
    }
    ASSERT_TRUE(accounts.Save(dir.Path(), keyring));
  }
  keyring.answering = false;
  CAccountArray loaded;
  {
    test::ScriptedPrompt prompt;
    // Load still succeeds: a silent keyring costs the passwords, not the accounts.
    ASSERT_TRUE(loaded.Load(dir.Path(), keyring, &prompt));
    ASSERT_EQ(loaded.Accounts.size(), 2u);
    EXPECT_EQ(loaded.Accounts[0]->Password, u"");
    // Told once, not once per password.
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, kKeyringUnansweredText);
  }
  // Answering again before the save is the risky moment: the empty passwords in memory could now
  // overwrite the stored ones.
  keyring.answering = true;
  ASSERT_TRUE(loaded.Save(dir.Path(), keyring));
  for (const char16_t* id : {u"00000001", u"00000002"}) {
    EXPECT_EQ(keyring.Read({id, SecretRole::Pop3Password}).status, SecretStatus::Ok) << Utf16ToUtf8(id);
    EXPECT_EQ(keyring.Read({id, SecretRole::SmtpPassword}).secret, u"smtp");
  }
  // The user clears one password: that one goes, the other stays.
  loaded.Accounts[0]->ChangePassword(u"");
  // The password was already empty after the silent load, so the ChangePassword call itself, not a
  // changed value, has to mark it as cleared.
  ASSERT_TRUE(loaded.Save(dir.Path(), keyring));
  // NotFound, not Ok with an empty secret: the entry itself is gone.
  EXPECT_EQ(keyring.Read({u"00000001", SecretRole::Pop3Password}).status, SecretStatus::NotFound);
  EXPECT_EQ(keyring.Read({u"00000002", SecretRole::Pop3Password}).secret, u"pop-b");
}

TEST(CAccountArray, IdsNeverRepeatAndNeverWrap) {
  CAccountArray accounts;
  EXPECT_EQ(accounts.Add(std::make_unique<CAccountData>())->ID, 1u);
  accounts.Add(std::make_unique<CAccountData>());
  // Bypasses Add and sets id 7 by hand. The next Add must take account of ids it did not give,
  // hence 8.
  accounts.Accounts.push_back(std::make_unique<CAccountData>());
  accounts.Accounts.back()->ID = 7;
  EXPECT_EQ(accounts.Add(std::make_unique<CAccountData>())->ID, 8u);
  // The account with the largest id goes: its id stays spent.
  EXPECT_NE(accounts.Remove(accounts.Accounts.back().get()), nullptr);
  // The highest id present is 7 again, so 9 shows that the largest id given is remembered, not
  // worked out from the accounts.
  EXPECT_EQ(accounts.Add(std::make_unique<CAccountData>())->ID, 9u);
  // One more than this would wrap to 0, an id the loader drops. Add turns to a free id instead: 1,
  // 2 and 7 are held, so it gives 3.
  accounts.Accounts.back()->ID = 0xFFFFFFFF;
  EXPECT_EQ(accounts.Add(std::make_unique<CAccountData>())->ID, 3u);
}

TEST(CAccountArray, TheLargestIdGivenSurvivesTheFileOnlyWhenNoAccountHoldsIt) {
  test::TempDir dir;
  MemorySecretStore keyring;
  CAccountArray accounts;
  for (int i = 0; i < 3; ++i) accounts.Add(std::make_unique<CAccountData>());
  // While the largest id is present the file is exactly the accounts.
  EXPECT_EQ(AccountFileText(accounts).find(u"[AccountIDs]"), std::u16string::npos);
  // Index 2 holds id 3, the largest. With it gone the accounts no longer show how far the ids
  // went, so the file has to record it.
  EXPECT_NE(accounts.Remove(accounts.Accounts[2].get()), nullptr);
  ASSERT_TRUE(accounts.Save(dir.Path(), keyring));
  EXPECT_NE(ReadAccountFile(dir.Path()).find("[AccountIDs]\nLargestID=00000003\n"), std::string::npos);
  CAccountArray loaded;
  ASSERT_TRUE(loaded.Load(dir.Path(), keyring));
  ASSERT_EQ(loaded.Accounts.size(), 2u);
  // From the accounts alone the largest would be 2, and id 3 would be given out again.
  EXPECT_EQ(loaded.Add(std::make_unique<CAccountData>())->ID, 4u);
  // Every account deleted: the next one still does not take an old id.
  CAccountArray empty;
  // The hex 0C is 12, so the next id is 13 although the only account has id 2. The section also
  // counts when it stands before the accounts.
  ParseAccountFileText(u"[AccountIDs]\nLargestID=0000000C\n[Account]\nID=00000002\n", empty);
  ASSERT_EQ(empty.Accounts.size(), 1u);
  EXPECT_EQ(empty.Add(std::make_unique<CAccountData>())->ID, 13u);
}

TEST(CAccountArray, Lookups) {
  CAccountArray accounts;
  auto first = std::make_unique<CAccountData>();
  first->Address = u"one@example.org";
  first->Aliases = {u"two@example.org"};
  first->DefSortDest = u"Inbox-One";
  auto second = std::make_unique<CAccountData>();
  // Apart from case this equals the first account's alias, so the address lookups below have two
  // candidates.
  second->Address = u"Two@Example.org";
  // The accounts are held by unique_ptr, so these pointers stay valid when the array grows.
  CAccountData* a = accounts.Add(std::move(first));
  CAccountData* b = accounts.Add(std::move(second));
  EXPECT_EQ(accounts.FindById(2), b);
  EXPECT_EQ(accounts.FindById(9), nullptr);
  // Every main address before any alias.
  EXPECT_EQ(accounts.FindByAddress(u"two@example.org", true), b);
  EXPECT_EQ(accounts.FindByAddress(u"two@example.org", false), b);
  EXPECT_EQ(accounts.FindByAddress(u"nobody@example.org", true), nullptr);
  // A room finds its account by sort destination, ignoring case, or, as in the next check, by the
  // account's address.
  EXPECT_EQ(accounts.FindForRoom(u"inbox-one"), a);
  EXPECT_EQ(accounts.FindForRoom(u"one@example.org"), a);
  EXPECT_EQ(accounts.FindForRoom(u""), nullptr);
  // The empty name counts as used, though FindForRoom gives no account for it.
  EXPECT_TRUE(accounts.IsSortDestUsed(u""));
  accounts.RenameSortDest(u"INBOX-ONE", u"Work");
  EXPECT_EQ(a->DefSortDest, u"Work");
  EXPECT_LT(accounts.CompareOwnAddresses(u"a@example.org", u"b@example.org"), 0);
  a->Aliases = {u"alias@example.org"};
  // Two addresses of one account compare as equal although their texts differ; the addresses
  // before, which belong to no account, are ordered.
  EXPECT_EQ(accounts.CompareOwnAddresses(u"one@example.org", u"alias@example.org"), 0);

  std::vector<std::u16string> history = {u"Taro"};
  // Case counts here, unlike in the lookups: "taro" is new and goes to the front, while the "Taro"
  // added next is already there and does not move.
  AddStringIfAbsent(history, u"taro");
  AddStringIfAbsent(history, u"Taro");
  EXPECT_EQ(history, (std::vector<std::u16string>{u"taro", u"Taro"}));
}

}  // namespace
}  // namespace taruvo
