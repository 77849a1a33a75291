// A draft's own Message-ID line reaches the built mail only with the setting
// on; off (the default) every mail gets a generated identifier.
#include "codec/outgoing/DraftMessageId.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(DraftMessageIdTest, UserIdentifierOnlyWithTheSettingOn) {
  struct Case {
    const char* name;
    HeaderLines draft;
    bool keep;
    std::string_view kept;   // what UserMessageIdToKeep gives
    std::string_view local;  // empty: a generated local part
    std::string_view domain;
  };
  const Case kCases[] = {
      {"off: the user's line is ignored", {"To: a@b", "Message-ID: <mine@host.example>"}, false, "", "", "me.example.jp"},
      {"on: the user's line is kept", {"To: a@b", "Message-ID: <mine@host.example>"}, true, "<mine@host.example>", "mine",
       "host.example"},
      {"on: folded and in other case", {"message-id:", " <x.y@z>", "Subject: s"}, true, "<x.y@z>", "x.y", "z"},
      {"on: no Message-ID line", {"To: a@b", "Subject: s"}, true, "", "", "me.example.jp"},
      {"on: an empty Message-ID line", {"Message-ID: "}, true, "", "", "me.example.jp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UserMessageIdToKeep(c.draft, c.keep), c.kept);
    MessageIdParts parts;
    MakeDraftMessageIdParts(parts, c.draft, c.keep, u"me@example.jp", u"mail.example.jp", u"/data");
    EXPECT_EQ(parts.domain, c.domain);
    if (c.local.empty()) {
      EXPECT_EQ(parts.localPart.size(), 30u);
    } else {
      EXPECT_EQ(parts.localPart, c.local);
    }
  }
}

}  // namespace
}  // namespace taruvo
