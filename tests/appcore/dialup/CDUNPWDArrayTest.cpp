// The per-entry dial-up credentials: finding an entry without Latin case,
// the settings lines of both forms (quotes in names, Japanese names, damaged
// lines), a later line replacing an earlier one, and the passwords moved
// out of the lines into a secret store, once, with no line left holding one.
#include "appcore/dialup/CDUNPWDArray.h"

#include <gtest/gtest.h>

#include "appcore/dialup/DialUpCredentials.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/PasswordScramble.h"
#include "platform/text/Cp932.h"
#include "platform/services/SecretStore.h"

namespace taruvo {
namespace {

// Joins a quoted entry name, a comma and a scrambled body of UN=, PW= and RN= lines into one
// settings line, the input for the parsing and migration tests. Those tests follow a password from
// such a line into a record, or into a secret store under the entry's name. LoadDialUpCredentials
// then puts settings and store together again, and StoreDialUpCredentials writes them back.
std::u16string Line(std::u16string_view quotedName, std::u16string_view body) {
  return std::u16string(quotedName) + u"," + ScramblePassword(body);
}

TEST(CDUNPWDArray, FindIgnoresLatinCaseOnlyAndCreatesOnRequest) {
  CDUNPWDArray array;
  EXPECT_EQ(array.Find(u"Office", false), nullptr);
  CDUNPWDData* office = array.Find(u"Office", true);
  office->userName = u"me";
  // Comparing pointers shows that the existing record is found and no second one is made.
  EXPECT_EQ(array.Find(u"OFFICE", false), office);
  EXPECT_EQ(array.Find(u"ｏｆｆｉｃｅ", false), nullptr) << "full-width letters are not folded";
  array.Find(u"Home", true);
  // Home was created without a user name or password, so it goes; Office has a user name and
  // stays.
  array.RemoveEmpty();
  ASSERT_EQ(array.Size(), 1u);
  CDUNPWDArray copy = array;
  copy[0].userName = u"other";
  EXPECT_EQ(array[0].userName, u"me") << "a copy is deep";
}

TEST(CDUNPWDArray, LinesParseAndFormat) {
  CDUNPWDData record;
  record.entryName = u"Say \"hi\" 接続";
  record.userName = u"ユーザー";
  const std::u16string line = FormatDialUpPasswordEntry(record, u"");
  // A quote inside the name is doubled, so the parser can tell it from the closing quote.
  EXPECT_TRUE(line.starts_with(u"\"Say \"\"hi\"\" 接続\","));
  CDUNPWDData back;
  // Planted so that the parse has to reset the whole record, not just fill in the fields the line
  // holds.
  back.password = u"left over";
  ASSERT_TRUE(ParseDialUpPasswordEntry(back, line));
  EXPECT_EQ(back.entryName, record.entryName);
  EXPECT_EQ(back.userName, u"ユーザー");
  EXPECT_TRUE(back.password.empty());
  EXPECT_FALSE(back.passwordFromLine);

  ASSERT_TRUE(ParseDialUpPasswordEntry(back, Line(u"\"Old\"", u"UN=u1\nPW=p1\nRN=5\n")));
  EXPECT_EQ(back.password, u"p1");
  // Tells a password that came from the line itself from a record whose line held none.
  EXPECT_TRUE(back.passwordFromLine);

  // In the legacy form the scrambled body is CP932 bytes, while the name before the comma is
  // ordinary text.
  const std::u16string legacy = u"\"ダイヤル\"," + ScramblePasswordBytes(Utf16ToCp932(u"UN=旧\nPW=古い\nRN=1\n"));
  ASSERT_TRUE(ParseLegacyDialUpPasswordEntry(back, legacy));
  EXPECT_EQ(back.entryName, u"ダイヤル");
  EXPECT_EQ(back.userName, u"旧");
  EXPECT_EQ(back.password, u"古い");

  // In order: no opening quote, no comma after the closing quote, no closing quote, and an empty
  // line.
  for (std::u16string_view bad : {u"Office,xyz", u"\"Office\"xyz", u"\"Office", u""}) {
    EXPECT_FALSE(ParseDialUpPasswordEntry(back, bad));
  }
  // A damaged body does not reject the line: the name is kept and the user name left by the legacy
  // line above is cleared.
  EXPECT_TRUE(ParseDialUpPasswordEntry(back, u"\"Office\",not scrambled"));
  EXPECT_EQ(back.entryName, u"Office");
  EXPECT_TRUE(back.userName.empty());
}

TEST(DialUpCredentials, OldLinesMoveTheirPasswordsIntoTheStoreOnce) {
  AppSettings settings;
  ResetSettings(settings);
  settings.DUNPWDU = {Line(u"\"Office\"", u"UN=first\nPW=old-1\nRN=1\n"),
                      Line(u"\"OFFICE\"", u"UN=second\nPW=old-2\nRN=2\n"), Line(u"\"Home\"", u"UN=h\nPW=\nRN=3\n")};
  settings.DUNPWD = {u"\"Legacy\"," + ScramblePasswordBytes("UN=l\nPW=old-3\nRN=4\n")};
  MemorySecretStore store;
  ASSERT_TRUE(MigrateDialUpEntryPasswords(settings, store));
  EXPECT_EQ(store.Read({u"OFFICE", SecretRole::DialUpEntryPassword}).secret, u"old-2")
      << "the later line for the same entry holds, its name too";
  EXPECT_EQ(store.Read({u"Legacy", SecretRole::DialUpEntryPassword}).secret, u"old-3");
  EXPECT_TRUE(settings.DUNPWD.empty());
  // Four lines went in, three wide and one legacy; the two spellings of Office become one entry,
  // which leaves three.
  ASSERT_EQ(settings.DUNPWDU.size(), 3u);
  const std::u16string text = SettingsText(settings, "/data");
  for (std::u16string_view secret : {u"old-1", u"old-2", u"old-3"}) {
    for (const std::u16string& line : settings.DUNPWDU) {
      // The part after the comma is unscrambled first, since a search of the scrambled text would
      // miss a password still inside. No name here holds a comma, so the first comma is the
      // separator.
      EXPECT_EQ(UnscramblePasswordWide(line.substr(line.find(u',') + 1))->find(secret), std::u16string::npos);
    }
    EXPECT_EQ(text.find(secret), std::u16string::npos);
  }
  EXPECT_FALSE(MigrateDialUpEntryPasswords(settings, store)) << "nothing left to move";

  const DialUpCredentials loaded = LoadDialUpCredentials(settings, store);
  ASSERT_EQ(loaded.entries.Size(), 3u);
  EXPECT_EQ(loaded.entries[0].entryName, u"Legacy");
  EXPECT_EQ(loaded.entries[1].userName, u"second");
  EXPECT_EQ(loaded.entries[1].password, u"old-2");
}

TEST(DialUpCredentials, WithoutAKeyringTheLinesStayAndTheStoreKeepsThePasswordsForTheRun) {
  AppSettings settings;
  ResetSettings(settings);
  settings.DUNPWDU = {Line(u"\"Office\"", u"UN=u\nPW=kept\nRN=1\n")};
  const std::vector<std::u16string> lines = settings.DUNPWDU;
  KeyringOrMemorySecretStore store(nullptr);
  // False although the store can return the password below: it is held for this run only, so
  // removing it from the lines would lose it at exit.
  EXPECT_FALSE(MigrateDialUpEntryPasswords(settings, store));
  EXPECT_EQ(settings.DUNPWDU, lines);
  EXPECT_EQ(store.Read({u"Office", SecretRole::DialUpEntryPassword}).secret, u"kept");
  EXPECT_TRUE(LoadDialUpCredentials(settings, store).keyringMissing);

  // The page's OK still writes no password: it lasts for this run.
  CDUNPWDArray entries = LoadDialUpCredentials(settings, store).entries;
  EXPECT_FALSE(StoreDialUpCredentials(settings, store, entries, entries, u"shared"));
  EXPECT_FALSE(settings.RASPasswordInKeyring);
  CDUNPWDData record;
  // Unlike the migration, this store rewrites the line, and the new one holds no password.
  ASSERT_TRUE(ParseDialUpPasswordEntry(record, settings.DUNPWDU.at(0)));
  EXPECT_TRUE(record.password.empty());
  EXPECT_EQ(store.Read({u"", SecretRole::DialUpPassword}).secret, u"shared");
}

}  // namespace
}  // namespace taruvo
