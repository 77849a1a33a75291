/*
 * Follows a mailto URL, given without its scheme, from percent decoding and query splitting
 * through ParseMailtoUrl to the request that OpenMailtoRequest hands to a send dialog opener.
 * Charset questions go to a process-wide current chooser, so tests that script or record them
 * create an AgreeingChooser before they parse. Parsing ends in one of three results, decoded,
 * refused or cancelled, and only the first may open a dialog.
 */
#include "codec/outgoing/MailtoUrl.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "codec/outgoing/SendDialogOpener.h"
#include "codec/textfile/CharsetChooser.h"
#include "tests/support/RecordedSendDialogs.h"

namespace taruvo {
namespace {

// Answers each charset question with the code page it was given (or with
// the scripted one), or cancels when told to; records the questions.
class AgreeingChooser final : public CharsetChooser {
 public:
  // Takes over as the current chooser for this object's lifetime; the destructor puts the earlier
  // one back, so one test's script can't answer another's questions.
  AgreeingChooser() : m_previous(SetCurrentCharsetChooser(this)) {}
  ~AgreeingChooser() override { SetCurrentCharsetChooser(m_previous); }

  // Scripted answers for the next questions: a code page, or nothing to cancel.
  std::deque<std::optional<int>> script;
  std::vector<std::string> samples;

  // The sample is recorded before the answer is settled, so a cancelled question counts too. A
  // scripted entry is used once; when the script runs out, the proposed code page is accepted
  // again.
  std::optional<CharsetAnswer> AskCharset(const CharsetQuestion& question) override {
    samples.emplace_back(question.sample);
    std::optional<int> page = question.codePage;
    if (!script.empty()) {
      page = script.front();
      script.pop_front();
    }
    if (!page) return std::nullopt;
    return CharsetAnswer{*page, TextFileEncoding::kTextUtf16LE};
  }
  std::optional<std::filesystem::path> ChooseTextFile(const std::filesystem::path&) override { return std::nullopt; }

 private:
  CharsetChooser* m_previous;
};

TEST(MailtoUrlTest, UrlDecodeBytes) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view out;
  };
  // A percent sign without two hex digits after it stays as it is, and decoding goes on with the
  // very next character: in "%%41" the first sign is kept and "%41" still becomes A. The NUL row
  // gives its length, because a view made from the bare literal would end at the NUL.
  const Case cases[] = {
      {"plus is a blank", "a+b++", "a b  "},
      {"hex either case", "%41%6a%6A%7e", "Ajj~"},
      {"encoded plus stays", "%2B", "+"},
      {"percent before a non-digit", "50%zz", "50%zz"},
      {"one digit at the end", "x%4", "x%4"},
      {"percent at the end", "50%", "50%"},
      {"percent percent", "%%41", "%A"},
      {"high bytes", "%E6%97%a5", "\xE6\x97\xA5"},
      {"NUL", "a%00b", std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UrlDecodeBytes(c.in), c.out);
  }
}

TEST(MailtoUrlTest, QueryPairs) {
  // The text is split before it is decoded, so "%26" ends up as a plain "&" inside a value and
  // "%3D" as "=" inside a name. Only the first "=" separates. Items with no "=" or no name are
  // dropped, while "d=" is kept with an empty value.
  const std::vector<NAMEVALUE> pairs = SplitUrlQuery("a=1&noequals&=empty&b=x=y&&c%3D=%26&d=");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].name, "a");
  EXPECT_EQ(pairs[1].value, "x=y");
  EXPECT_EQ(pairs[2].name, "c=");
  EXPECT_EQ(pairs[2].value, "&");
  EXPECT_EQ(pairs[3].name, "d");
  EXPECT_EQ(pairs[3].value, "");
}

TEST(MailtoUrlTest, DecodingTable) {
  struct Case {
    const char* name;
    std::u16string_view url;
    std::u16string draftText;
  };
  // The To line comes first, then the accepted fields in URL order with their names spelled as
  // written, then a blank line and the bodies joined with nothing between them. In header values
  // CR and LF each become one blank, so "%0D%0A" leaves two; in the body a lone CR or LF grows
  // into CR LF.
  const Case cases[] = {
      {"subject and two-line body", u"abc?subject=Hello%20World&body=line1%0D%0Aline2",
       u"To: abc\r\nsubject: Hello World\r\n\r\nline1\r\nline2"},
      {"plus in the address and values", u"a+b@x?Subject=one+two", u"To: a b@x\r\nSubject: one two\r\n\r\n"},
      {"stray percent signs", u"x?subject=50%25%20and%zz%", u"To: x\r\nsubject: 50% and%zz%\r\n\r\n"},
      {"two subjects in order", u"x?Subject=A&subject=B", u"To: x\r\nSubject: A\r\nsubject: B\r\n\r\n"},
      {"bodies joined", u"x?body=a&BODY=b", u"To: x\r\n\r\nab"},
      {"body line ends become CR LF", u"x?body=1%0A2%0D3", u"To: x\r\n\r\n1\r\n2\r\n3"},
      {"CR LF in values become blanks", u"x%0D%0Ay?subject=a%0D%0AFrom:%20evil&cc=c%0Ad",
       u"To: x  y\r\nsubject: a  From: evil\r\ncc: c d\r\n\r\n"},
      {"only To Cc Bcc Subject Body", u"x?from=f&attach=/etc/passwd&X-Mailer=m&in-reply-to=i&bcc=hidden@y&to=t&cc=c",
       u"To: x\r\nbcc: hidden@y\r\nto: t\r\ncc: c\r\n\r\n"},
      {"no query", u"someone@example.com", u"To: someone@example.com\r\n\r\n"},
      {"empty address", u"?subject=s", u"To: \r\nsubject: s\r\n\r\n"},
      {"first question mark splits", u"a?subject=why?&body=b", u"To: a\r\nsubject: why?\r\n\r\nb"},
      {"UTF-8 percent bytes", u"x?subject=%E6%97%A5%E6%9C%AC%E8%AA%9E%E3%81%AE%E4%BB%B6%E5%90%8D",
       u"To: x\r\nsubject: 日本語の件名\r\n\r\n"},
      {"Shift_JIS percent bytes", u"%8E%52%93%63@x?subject=%93%FA%96%7B%8C%EA%82%CC%8C%8F%96%BC",
       u"To: 山田@x\r\nsubject: 日本語の件名\r\n\r\n"},
      {"raw Japanese in the URL", u"x?subject=日本語の件名", u"To: x\r\nsubject: 日本語の件名\r\n\r\n"},
  };
  AgreeingChooser chooser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailtoDraft draft;
    ASSERT_EQ(ParseMailtoUrl(c.url, false, draft), MailtoResult::kDecoded);
    EXPECT_EQ(draft.DraftText(), c.draftText);
  }
}

TEST(MailtoUrlTest, AddressTextIsTheDecodedAddressPart) {
  MailtoDraft draft;
  ASSERT_EQ(ParseMailtoUrl(u"%8E%52%93%63+%3Cy@x%3E?subject=s", false, draft), MailtoResult::kDecoded);
  EXPECT_EQ(draft.address, u"山田 <y@x>");
}

TEST(MailtoUrlTest, NulIsRefusedAnywhere) {
  // The last URL has its NUL in a field that would be dropped anyway, so the refusal doesn't
  // depend on the field being used.
  for (const std::u16string_view url : {u"a%00b", u"x?subject=a%00", u"x?bo%00dy=b", u"x?from=%00"}) {
    SCOPED_TRACE(std::string(url.begin(), url.end()));
    MailtoDraft draft;
    EXPECT_EQ(ParseMailtoUrl(url, false, draft), MailtoResult::kRefused);
  }
}

TEST(MailtoUrlTest, ConversionCannotStartAHeaderLine) {
  // "+AA0ACg-" is CR LF in UTF-7: the user picking UTF-7 must not let the
  // value start a line of its own.
  AgreeingChooser chooser;
  // One answer for each question: 932 for the address, 65000 (UTF-7) for the rest. Percent
  // decoding only yields "+AA0ACg-"; the line break first appears in the conversion, so line ends
  // must be replaced after it.
  chooser.script = {932, 65000};
  MailtoDraft draft;
  ASSERT_EQ(ParseMailtoUrl(u"x?subject=a%2BAA0ACg-Bcc:%20spy@z", true, draft), MailtoResult::kDecoded);
  // A third entry would mean that the Bcc text had become a header of its own.
  ASSERT_EQ(draft.headers.size(), 2u);
  EXPECT_EQ(draft.headers[1].value, u"a  Bcc: spy@z");
}

TEST(MailtoUrlTest, AskAlwaysAsksTwiceAndEitherCancelStops) {
  {
    AgreeingChooser chooser;
    MailtoDraft draft;
    ASSERT_EQ(ParseMailtoUrl(u"a@b?subject=s&body=b", true, draft), MailtoResult::kDecoded);
    // The address line and the remaining text are asked about separately, so each can be given its
    // own code page.
    ASSERT_EQ(chooser.samples.size(), 2u);
    EXPECT_EQ(chooser.samples[0], "To: a@b\r\n");
    EXPECT_EQ(chooser.samples[1], "subject: s\r\n\r\nb");
  }
  for (size_t cancelled = 0; cancelled < 2; ++cancelled) {
    SCOPED_TRACE(cancelled);
    AgreeingChooser chooser;
    chooser.script = {932, 932};
    // Cancels the first question in one round and the second in the other; the remaining entry is
    // an ordinary answer.
    chooser.script[cancelled] = std::nullopt;
    MailtoDraft draft;
    EXPECT_EQ(ParseMailtoUrl(u"a@b?subject=s", true, draft), MailtoResult::kCancelled);
  }
}

TEST(MailtoUrlTest, OpenMailtoRequestOpensOnlyWhatDecoded) {
  AgreeingChooser chooser;
  test::RecordedSendDialogOpener opener;
  EXPECT_TRUE(OpenMailtoRequest(u"a@b?bcc=c@d&subject=s&body=hi", false, opener));
  EXPECT_FALSE(OpenMailtoRequest(u"a@b?subject=%00", false, opener));
  chooser.script = {std::nullopt};
  EXPECT_FALSE(OpenMailtoRequest(u"a@b", true, opener));
  // Three calls but one request: the refused and the cancelled URL never reached the opener.
  ASSERT_EQ(opener.Requests().size(), 1u);
  EXPECT_EQ(opener.Requests()[0].DraftText(), u"To: a@b\r\nbcc: c@d\r\nsubject: s\r\n\r\nhi");
}

TEST(MailtoUrlTest, ARequestLogsNoUserData) {
  // Addresses and subjects are the user's: they reach the send dialog and
  // nothing of them goes to standard error.
  AgreeingChooser chooser;
  test::RecordedSendDialogOpener opener;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(OpenMailtoRequest(u"secret.person@example.org?subject=private%20matter&body=hi", false, opener));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // Single words rather than whole values, so that a partial, still encoded or already decoded
  // copy in the log is found as well.
  for (const char* data : {"secret.person", "example.org", "private", "matter"}) {
    EXPECT_EQ(logged.find(data), std::string::npos) << data << " in: " << logged;
  }
  // Shows that the request really went through, so the quiet log isn't just the result of nothing
  // having happened.
  ASSERT_EQ(opener.Requests().size(), 1u);
}

}  // namespace
}  // namespace taruvo
