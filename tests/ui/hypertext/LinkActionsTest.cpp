// Opening links against a recording launcher: a link that is no mail
// address goes to the shell's gate, a mail address fills a send dialog (To,
// Cc, Subject, Body only) or the address book; the desktop launcher as the
// program installs it; the colouring of a body with quote lines, links and
// search hits.
#include "ui/hypertext/LinkActions.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "foundation/ui/ShellOpen.h"
#include "tests/support/RecordedSendDialogs.h"
#include "tests/support/ScriptedPrompt.h"
#include "ui/hypertext/DesktopLinkLauncher.h"
#include "ui/hypertext/StringSearchers.h"
#include "tests/support/ui/RecordingWhosWhoDialog.h"

namespace taruvo {
namespace {

// Writes each call out with its content, so one string comparison covers the route, the headers in
// the order and spelling of the draft, and the body. An empty entry list would make at(0) throw.
struct LinkRecordingLauncher final : LinkLauncher {
  void OpenWithShell(std::u16string_view link) override { calls.push_back(u"shell " + std::u16string(link)); }
  void OpenSendDialog(const MailtoDraft& draft) override {
    std::u16string call = u"send";
    for (const MailtoHeader& h : draft.headers) call += u" " + h.name + u"=" + h.value;
    call += u" body=" + draft.body;
    calls.push_back(call);
  }
  void OpenWhosWho(const std::vector<std::u16string>& entries) override {
    calls.push_back(u"whoswho " + entries.at(0));
  }
  std::vector<std::u16string> calls;
};

struct LinkOpenCase {
  const char* name;
  std::u16string_view text;
  // For an address, mode 1 opens the send dialog even with setting 1, and mode 2 the address book
  // even with setting 0. Mode 0 leaves it to the setting: 0 sends, 1 opens the address book, 2
  // does nothing. Other links go to the shell.
  int mode;
  int setting;
  std::u16string_view call;  // empty: nothing happens
};

// An address goes to the address book with U+0008 after it. The trimmed blanks include the
// ideographic space and line ends, and a text of blanks alone opens nothing. A NUL in the body
// stops the whole mailto link, not just that header.
TEST(LinkActions, OpenLinkHandsLinksToTheShellAndAddressesToTheProgram) {
  const LinkOpenCase cases[] = {
      {"http", u"http://example.com/a?b=c", 0, 0, u"shell http://example.com/a?b=c"},
      {"https in capitals", u"HTTPS://example.com/", 0, 0, u"shell HTTPS://example.com/"},
      {"blanks trimmed", u" \u3000http://example.com/\r\n", 0, 0, u"shell http://example.com/"},
      {"a scheme with an @", u"ftp://user@files.example/x", 0, 1, u"shell ftp://user@files.example/x"},
      {"file", u"file:///etc/passwd", 0, 0, u"shell file:///etc/passwd"},
      {"other scheme", u"tel:+81312345678", 0, 0, u"shell tel:+81312345678"},
      {"any mode", u"news:comp.mail", 2, 0, u"shell news:comp.mail"},
      {"address, setting 0", u"taro@example.com", 0, 0, u"send To=taro@example.com body="},
      {"address, setting 1", u"taro@example.com", 0, 1, u"whoswho taro@example.com\u0008"},
      {"address, setting 2", u"taro@example.com", 0, 2, u""},
      {"new mail", u"taro@example.com", 1, 1, u"send To=taro@example.com body="},
      {"address book", u"taro@example.com", 2, 0, u"whoswho taro@example.com\u0008"},
      {"unknown mode", u"taro@example.com", 3, 0, u""},
      {"mailto keeps To, Cc, Bcc, Subject and Body",
       u"mailto:a@b.example?cc=c@d.example&bcc=e@f.example&subject=Hi&body=Text", 0, 0,
       u"send To=a@b.example cc=c@d.example bcc=e@f.example subject=Hi body=Text"},
      {"mailto new mail drops the body", u"mailto:a@b.example?body=Text", 1, 0, u"send To=a@b.example body="},
      {"mailto with a NUL is refused", u"mailto:a@b.example?body=%00", 0, 0, u""},
      {"empty", u"  ", 0, 0, u""},
  };
  for (const LinkOpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new launcher for each case, so the count of one below is that of this case alone.
    LinkRecordingLauncher launcher;
    OpenLink(c.text, c.mode, c.setting, false, launcher);
    if (c.call.empty()) {
      EXPECT_TRUE(launcher.calls.empty());
    } else {
      ASSERT_EQ(launcher.calls.size(), 1u);
      EXPECT_EQ(launcher.calls[0], c.call);
    }
  }
}

// The program's launcher: the gate opens web and ftp links and refuses the
// others with its own message, asking nothing; a failure is told as the
// setting ShowShellExecuteError asks.
TEST(LinkActions, TheDesktopLauncherHandsLinksToTheShellsGate) {
  std::vector<QUrl> opened;
  bool opens = true;
  // The opener stays set after the test and refers to the locals opened and opens, so the previous
  // one has to be put back while both still exist.
  const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return opens;
  });
  test::RecordedSendDialogOpener sendDialogs;
  test::RecordingWhosWhoDialog whosWho;
  DesktopLinkLauncher launcher(sendDialogs, whosWho);
  test::ScriptedPrompt prompt;
  for (std::u16string_view link : {u"https://example.com/", u"file:///etc/passwd", u"ftp://files.example/x",
                                   u"javascript:x", u"mailto:a@b.example?subject=S"}) {
    OpenLink(link, 0, 0, false, launcher);
  }
  // Of the five links two are opened and two refused with a message. The mailto link shows in
  // neither list because it becomes a send dialog, checked further down.
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/")),
                                       QUrl(QStringLiteral("ftp://files.example/x"))}));
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[0].text, RefusalMessage(ShellRefusal::Link, u"file:///etc/passwd"));
  EXPECT_EQ(prompt.History()[1].text, RefusalMessage(ShellRefusal::Link, u"javascript:x"));
  for (const test::ScriptedPrompt::Asked& asked : prompt.History()) EXPECT_EQ(asked.kind, "message");
  // From here the opener answers false. The next link passes the gate and fails only at opening,
  // which gives a message of its own and not the refusal text.
  opens = false;
  OpenLink(u"http://a.example/", 0, 0, false, launcher);
  ASSERT_EQ(prompt.History().size(), 3u);
  EXPECT_EQ(prompt.History()[2].text, u"http://a.example/を開けません(31)。");
  ASSERT_EQ(sendDialogs.Requests().size(), 1u);
  EXPECT_EQ(sendDialogs.Requests()[0].address, u"a@b.example");
  // Mode 2 takes the address past the send dialog, straight to the address book.
  OpenLink(u"x@y.example", 2, 0, false, launcher);
  ASSERT_EQ(whosWho.Requests().size(), 1u);
  SetUrlOpener(previous);
}

// Finds each occurrence of a word; the empty word matches everywhere.
struct LinkWordSearcher final : TextSearcher {
  explicit LinkWordSearcher(std::u16string w) : word(std::move(w)) {}
  // The offset counts from the start of the text, not from the place where the search began, and
  // without a match both outputs stay as they were. An empty word matches right at that place with
  // length 0, so a caller that did not move on by itself would get the same hit again and again.
  bool FindIn(std::u16string_view text, size_t from, size_t& offset, size_t& length) const override {
    ++calls;
    const size_t at = text.find(word, from);
    if (at == std::u16string_view::npos) return false;
    offset = at;
    length = word.size();
    return true;
  }
  std::u16string word;
  mutable int calls = 0;
};

// Hands out plain pointers and owns nothing, so the searchers must live as long as the list is in
// use.
struct LinkSearcherSet final : StringSearcherList {
  std::vector<const TextSearcher*> Searchers() const override { return list; }
  std::vector<const TextSearcher*> list;
};

TEST(LinkActions, ColourRunsOfQuoteLinksAndSearchHits) {
  const std::u16string text = u"> quoted http://a.example\nplain word\n>> last";
  LinkWordSearcher word(u"word"), empty(u"");
  LinkSearcherSet searchers;
  searchers.list = {&word, &empty};
  // The empty quote mark must match no line. If it did, "plain word" would become a quote as well
  // and the count of four runs would not hold.
  ColourOptions options{{u"", u">>", u">"}, true, true, 255};
  const std::vector<HTColorRun> runs = ColourRuns(text, options, searchers);
  // Looks for the exact start, length and kind anywhere in the list, so the order of the runs is
  // left untested.
  auto has = [&](uint32_t start, uint32_t length, uint8_t kind) {
    for (const HTColorRun& r : runs) {
      if (r.start == start && r.length == length && r.kind == kind) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(0, 26, kHTKindQuote)) << "the first line with its LF";
  EXPECT_TRUE(has(37, 7, kHTKindQuote)) << "the last line to the end of the text";
  // Lies within the quote run of units 0 to 25; overlapping runs are both kept and not split.
  EXPECT_TRUE(has(9, 16, kHTKindLink));
  EXPECT_TRUE(has(32, 4, kHTKindSearchHit));
  EXPECT_EQ(runs.size(), 4u) << "hits of no length add nothing";
  // The text has 44 units and the empty word is asked for once from each of 0 to 43, but not from
  // the end itself.
  EXPECT_EQ(empty.calls, static_cast<int>(text.size())) << "each empty hit moves on by one unit";
  options.showLinks = false;
  options.highlightSearchHits = false;
  // The two quote runs remain, since neither switch governs them.
  EXPECT_EQ(ColourRuns(text, options, searchers).size(), 2u);
}

}  // namespace
}  // namespace taruvo

