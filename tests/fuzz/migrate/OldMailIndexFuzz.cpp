// A predecessor index (MAIL/<name>.MIX) of any schema and any bytes, beside a
// small text log: opening never crashes, never allocates for a count the
// file cannot hold, and every record it keeps lies inside the text log,
// with sequence numbers that ascend and only the shared flag bits.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "migrate/CMailBoxDB.h"
#include "migrate/COldMailArticleData.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

class OldIndexFuzzQuestions final : public taruvo::OldLogQuestions {
 public:
  std::optional<std::u16string> AskMemberId(std::u16string_view, std::span<const std::u16string>) override {
    return u"abc12345";
  }
  void TextFileUnusable(TextFileProblem, const taruvo::IndexConversionPaths&) override {}
};

void WriteOldIndexFuzzFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = (RegisterMigrateClasses(), true);
  (void)registered;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("old-index");
  std::filesystem::create_directories(folder / "MAIL");
  const std::string text =
      "0123456789abcdef03/14 title\r\n98/03/14 08:09\r\n\x91\x97\x90\x4D\x95\xEB(2000/12/05 10:20)\r\nbody\r\n";
  WriteOldIndexFuzzFile(folder / "MAIL/box.TXT", text);
  WriteOldIndexFuzzFile(folder / "MAIL/box.MIX", std::string_view(reinterpret_cast<const char*>(data), size));
  OldIndexFuzzQuestions questions;
  COldMailArticleData mailbox;
  const bool opened = mailbox.Open(folder, u"box", {u"XYZ00001"}, questions).Succeeded();
  fuzz::Check(opened || mailbox.Records().empty());
  uint32_t last = 0;
  for (const OLDMAILADDATA& record : mailbox.Records()) {
    fuzz::Check(uint64_t{record.offset} + record.length <= text.size());
    fuzz::Check(record.sequence > last);
    fuzz::Check((record.flags & ~kSharedOldMailFlags) == 0);
    last = record.sequence;
  }
  const uint32_t declared = CountMixRecords(folder, u"box");
  fuzz::Check(!opened || declared == kUnreadableMixCount || mailbox.Records().size() <= declared);
  return 0;
}
