/*
 * Checks that StoreFormView presents a mail with mixed line ends as if it had first been rewritten
 * by ToCrLf. The expected bytes come from ToCrLf itself, and the view is compared with them by
 * range, by file read, by search and finally through the whole decoder. Made-up texts cover the
 * awkward line ends; a folder of mails and generated ones cover real decoding. Random choices use
 * fixed seeds, so a failure can be repeated.
 */
#include "codec/region/StoreFormView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/decode/JapaneseMailCorpus.h"
#include "bench/decode/MailFileList.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/filter/CNewLineFilter.h"
#include "codec/region/FileRegion.h"
#include "codec/region/RegionSearch.h"
#include "foundation/files/CXXMemFile.h"
#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Texts whose line ends fall everywhere a block edge (4096 bytes) or a
// round of the counting (32 bytes) can cut them.
struct Case {
  const char* name;
  std::string text;
};

// Appends whole lines until the total is reached, so the text may run past it by part of a line.
// The letter changes from line to line, which makes a shifted range show up as different bytes.
std::string Lines(std::string_view end, size_t width, size_t total) {
  std::string text;
  for (size_t n = 0; text.size() < total; ++n) {
    text.append(width, static_cast<char>('a' + n % 26));
    text += end;
  }
  return text;
}

std::string RandomLineEnds(uint32_t seed, size_t total) {
  std::mt19937 random(seed);
  const char pieces[] = {'\r', '\n', '-', 'b', 'x'};
  std::string text;
  while (text.size() < total) text += pieces[random() % 5];
  return text;
}

std::vector<Case> Cases() {
  return {
      {"empty", ""},
      {"one byte", "\n"},
      {"LF lines", Lines("\n", 75, 20000)},
      {"CR LF lines", Lines("\r\n", 75, 20000)},
      {"CR lines", Lines("\r", 75, 20000)},
      {"LF CR lines", Lines("\n\r", 75, 20000)},
      {"CR at a block end, LF after it", std::string(4095, 'a') + "\r\n--b\n" + std::string(5000, 'c')},
      {"LF opening a block after a CR", std::string(4094, 'a') + "x\r\n" + std::string(100, 'c')},
      {"dash opening a block", std::string(4095, 'a') + "\n--b" + std::string(31, 'c') + "\r--b"},
      {"line ends and dashes at random", RandomLineEnds(7, 50000)},
      {"ends in CR", Lines("\n", 3, 100) + "\r"},
  };
}

TEST(StoreFormView, HoldsTheStoreFormWhereverItIsRead) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string expected = ToCrLf(c.text);
    std::mt19937 random(11);
    // Read whole, in ranges at random, and through the file's own reads.
    for (int way = 0; way < 3; ++way) {
      StoreFormView view;
      if (way == 1) {
        // The second way first hands the view growing starts of the mail, of 0, 1000, 2000 bytes
        // and so on, as a mail still arriving would. OpenMail must then give the same result as
        // without them.
        for (size_t read = 0; read < c.text.size(); read += 1000) view.TakeMailStart(std::string_view(c.text).substr(0, read));
      }
      view.OpenMail(c.text);
      ASSERT_EQ(view.StoreLength(), expected.size());
      ASSERT_EQ(view.GetLength(), expected.size());
      std::string seen(expected.size(), '\0');
      // The empty text is left out because the remainder by a size of 0 is undefined. An end equal
      // to the start is allowed and must give no bytes.
      for (int n = 0; n < 200 && !expected.empty(); ++n) {
        const size_t a = random() % expected.size();
        const size_t b = std::min(expected.size(), a + random() % 9000);
        ASSERT_EQ(view.StoreBytes(a, b), std::string_view(expected).substr(a, b - a)) << a << ".." << b;
      }
      if (way == 2) {
        view.SeekToBegin();
        ASSERT_EQ(view.Read(seen.data(), static_cast<uint32_t>(seen.size())), expected.size());
        EXPECT_EQ(seen, expected);
      }
      // Asks for 10 bytes more than there are and expects just the existing ones. For the empty
      // text, "none" keeps a missing value apart from an empty one.
      EXPECT_EQ(BytesInMemory(view, 0, expected.size() + 10).value_or("none"), expected);
    }
  }
}

// Every pattern is found where the store form holds it, with the same bytes
// after it, whether searched in the mail as it is (a delimiter, another
// line-start pattern) or in the store form (any other pattern).
TEST(StoreFormView, SearchFindsWhatTheStoreFormHolds) {
  const std::vector<std::string> patterns = {"\r\n--b", "\r\n--bc", "\r\nx-", "--b", "\r\n", "\n--"};
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string store = ToCrLf(c.text);
    CXXMemFile memory;
    memory.OpenView(store);
    StoreFormView view;
    view.OpenMail(c.text);
    std::mt19937 random(5);
    for (const std::string& pattern : patterns) {
      SCOPED_TRACE(pattern);
      for (int n = 0; n < 20; ++n) {
        // The first round searches the whole store form and the others a random part of it, which
        // may have length 0. Positions are those of the store form, not of the mail as written.
        const uint64_t start = n == 0 || store.empty() ? 0 : random() % store.size();
        const uint64_t length = n == 0 ? store.size() : std::min<uint64_t>(store.size() - start, random() % 20000);
        using Hits = std::vector<std::pair<uint64_t, std::string>>;
        const auto search = [&](CXXFile& file) {
          Hits hits;
          SearchRegion(file, start, length, pattern, 8, [&](uint64_t position, std::string_view from) {
            hits.emplace_back(position, std::string(from));
            // The cap limits the work for short patterns such as CR LF; both searches stop at the
            // same hit, so their lists stay comparable.
            return hits.size() < 500;
          });
          return hits;
        };
        EXPECT_EQ(search(view), search(memory)) << start << "+" << length;
      }
    }
  }
}

// The line ends a mail file may have: as written, every one LF, CR or a
// mix of all three.
std::string WithLineEnds(std::string_view mail, int form) {
  if (form == 0) return std::string(mail);
  // Bringing the mail to CR LF first leaves the loop one kind of line end to look for.
  const std::string crlf = ToCrLf(mail);
  std::string out;
  out.reserve(crlf.size());
  size_t n = 0;
  for (size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') {
      // Form 3 takes LF, CR and CR LF in turn, so three lines end as "a\nb\rc\r\n". In this order
      // a lone CR is followed by a CR LF even at an empty line, never by a lone LF, which would
      // join it into one line end.
      const int choice = form == 3 ? static_cast<int>(n++ % 3) : form - 1;
      out += choice == 0 ? "\n" : choice == 1 ? "\r" : "\r\n";
      ++i;
    } else {
      out += crlf[i];
    }
  }
  return out;
}

std::string DisplayText(CXXFile& file) {
  CSuperMailDecoder decoder;
  // A fixed text stands for a failed decode, so a mail that decodes from only one of the two files
  // makes the comparison fail.
  if (!decoder.Decode(DecodeRequest(file, 0, 0, file.GetLength()))) return "(not decoded)";
  decoder.WriteDisplayText(file, 0, DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers, kHeaderListed,
                           {"From", "Subject"}, nullptr, 0);
  std::string text = Utf16ToUtf8(decoder.GetDisplayText().Text());
  for (uint32_t i = 0; i < decoder.GetAttachmentCount(); ++i) text += "\n[" + Utf16ToUtf8(decoder.GetAttachmentName(i)) + "]";
  return text;
}

// A mail shows the same text, with the same attachments, read through the
// view as when it was made the store's form first.
TEST(StoreFormView, MailShowsWhatItsStoreFormShows) {
  std::vector<std::string> mails;
  for (const std::filesystem::path& path : bench::MailFilesIn(test::MailCorpusDir())) {
    mails.push_back(test::ReadFileBytes(path));
  }
  for (size_t n = 0; n < bench::kAttachmentEvery + 2; ++n) mails.push_back(bench::JapaneseMail(n));
  ASSERT_GT(mails.size(), 50U);
  // One view serves the whole run, so OpenMail must leave nothing of the previous mail behind.
  StoreFormView view;
  for (size_t m = 0; m < mails.size(); ++m) {
    for (int form = 0; form < 4; ++form) {
      SCOPED_TRACE(testing::Message() << "mail " << m << ", line ends " << form);
      const std::string mail = WithLineEnds(mails[m], form);
      const std::string store = ToCrLf(mail);
      CXXMemFile memory;
      memory.OpenView(store);
      view.OpenMail(mail);
      ASSERT_EQ(DisplayText(view), DisplayText(memory));
    }
  }
}

}  // namespace
}  // namespace taruvo
