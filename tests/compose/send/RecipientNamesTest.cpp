// The Rid'o Zed names filled into the recipients a send dialog starts from,
// with and without the setting that replaces the names a mail gave.
#include "compose/send/RecipientNames.h"

#include <gtest/gtest.h>

#include "store/services/MailDisplaySettings.h"
#include "tests/support/KnownWhosWhoNames.h"

namespace taruvo {
namespace {

ADDRESS_NAME Recipient(std::u16string name, std::u16string address) {
  ADDRESS_NAME entry;
  entry.displayName = std::move(name);
  entry.address = std::move(address);
  return entry;
}

TEST(RecipientNamesTest, FillsToCcAndBccByTheSetting) {
  test::KnownWhosWhoNames names(std::map<std::u16string, std::u16string>{{u"bob@example.com", u"Bob Kept"}});
  const MailDisplaySettings previous = CurrentMailDisplaySettings();
  struct Case {
    const char* name;
    int32_t setting;
    std::u16string namedBob;  // Bob as the mail names him, afterwards
  } cases[] = {
      {"names the mail gave stay", 0, u"Bobby"},
      {"the list's names replace them", 1, u"Bob Kept"},
  };
  for (const Case& c : cases) {
    MailDisplaySettings settings = previous;
    settings.whosWhoNames = c.setting;
    SetMailDisplaySettings(settings);
    CMailHeaderInfo header;
    header.to = {Recipient(u"", u"bob@example.com"), Recipient(u"", u"stranger@example.com")};
    header.cc = {Recipient(u"Bobby", u"bob@example.com")};
    header.bcc = {Recipient(u"", u"bob@example.com")};
    header.from = {Recipient(u"", u"bob@example.com")};
    FillRecipientNames(header);
    EXPECT_EQ(header.to[0].displayName, u"Bob Kept") << c.name;
    EXPECT_EQ(header.to[1].displayName, u"") << c.name;
    EXPECT_EQ(header.cc[0].displayName, c.namedBob) << c.name;
    EXPECT_EQ(header.bcc[0].displayName, u"Bob Kept") << c.name;
    EXPECT_EQ(header.from[0].displayName, u"") << c.name << ": the sender is not a recipient";
  }
  SetMailDisplaySettings(previous);
}

}  // namespace
}  // namespace taruvo
