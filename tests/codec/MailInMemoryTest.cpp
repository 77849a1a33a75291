// A stored mail held in memory (a CXXMemFile view) is read in place; every
// text the decoder makes of it must be the one it makes from disk.
#include <gtest/gtest.h>

#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/codec/StoredMail.h"

namespace taruvo {
namespace {



// Five renderings of one decoded mail, held as owned copies so they outlive the decoder; the
// defaulted equality lets a single EXPECT_EQ cover them all.
struct Texts {
  std::string parts, attachments;
  std::u16string display, source, search, full;
  bool operator==(const Texts&) const = default;
};

// `mailStart` counts from `base`, not from the start of the file: with StoredMail's 45 bytes
// before the article and 55 of internal lines, the mail begins at byte 100.
Texts DecodeFrom(CXXFile& text, uint64_t base, uint64_t mailStart, uint64_t length) {
  CSuperMailDecoder decoder;
  Texts out;
  EXPECT_TRUE(decoder.Decode(DecodeRequest(text, base, mailStart, length)));
  out.parts = test::DescribeParts(decoder, mailStart);
  out.attachments = test::DescribeAttachments(decoder);
  decoder.WriteDisplayText(text, base, DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers, kHeaderAll, {},
                           nullptr, 0);
  out.display = decoder.DisplayBlock().Text();
  decoder.WriteDisplayText(text, base, DecodeOutputFlags::kHtmlAsSource, kHeaderListed, {"Subject"}, nullptr, 0);
  out.source = decoder.DisplayBlock().Text();
  CAMBForSearch search(true);
  decoder.OutputText(text, base, search, DecodeOutputFlags::kHtmlAsText, nullptr, 0);
  out.search = search.GetText();
  // The block still belongs to the source view written above; it is emptied so that `full` holds
  // only what WriteFullText puts there.
  decoder.DisplayBlock().Reset();
  decoder.WriteFullText(text, base, DecodeOutputFlags::kHtmlAsText, nullptr, 0);
  out.full = decoder.DisplayBlock().Text();
  return out;
}

TEST(MailInMemory, ReadsAsFromDisk) {
  for (const char* name : test::kSampleMails) {
    SCOPED_TRACE(name);
    const std::string mail = test::SampleMail(name);
    test::StoredMail stored(mail);
    const Texts fromDisk = DecodeFrom(stored.File(), stored.Base(), stored.MailStart(), stored.Length());
    // The whole file is read, neighbouring text included, so the same base and offsets fit both
    // runs.
    const std::string bytes = test::ReadFileBytes(stored.Folder() / "L0000001.DAT");
    // The view does not own its data, so `bytes` must stay alive and unchanged until the second
    // decode is done.
    CXXMemFile memory;
    memory.OpenView(bytes);
    EXPECT_EQ(DecodeFrom(memory, stored.Base(), stored.MailStart(), stored.Length()), fromDisk);
  }
}

}  // namespace
}  // namespace taruvo
