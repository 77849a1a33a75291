// A predecessor text log (MAIL/<name>.TXT) of any bytes under an old index
// that points at each of its lines: the conversion reads titles, dates and
// lengths from it without crashing, keeps every record inside the text and
// gives only dates that exist (or the "no date" value).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/dates/PackedDateTime.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/COldMailArticleData.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/fuzz/migrate/OldMixOfLines.h"

namespace {

class OldTextFuzzQuestions final : public taruvo::OldLogQuestions {
 public:
  std::optional<std::u16string> AskMemberId(std::u16string_view, std::span<const std::u16string>) override {
    return std::nullopt;
  }
  void TextFileUnusable(TextFileProblem, const taruvo::IndexConversionPaths&) override {}
};

bool OldTextDateIsSound(taruvo::PackedDateTime date) {
  using namespace taruvo;
  if (date == kNoOldMailDate) return true;
  const int month = PackedMonth(date);
  const int day = PackedDay(date);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && PackedMinute(date) <= 60 &&
         (PackedHour(date) < 24 || (PackedHour(date) == 24 && PackedMinute(date) == 60));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = (RegisterMigrateClasses(), true);
  (void)registered;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string mix = fuzz::OldMixOfLines(data[0], text);

  const std::filesystem::path folder = fuzz::FreshScratchFolder("old-text");
  std::filesystem::create_directories(folder / "MAIL");
  std::ofstream(folder / "MAIL/ABC12345.MIX", std::ios::binary).write(mix.data(), static_cast<std::streamsize>(mix.size()));
  std::ofstream(folder / "MAIL/ABC12345.TXT", std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  OldTextFuzzQuestions questions;
  COldMailArticleData mailbox;
  (void)mailbox.Open(folder, u"ABC12345", {}, questions);
  for (const OLDMAILADDATA& record : mailbox.Records()) {
    fuzz::Check(uint64_t{record.offset} + record.length <= text.size());
    fuzz::Check(OldTextDateIsSound(record.date));
  }
  return 0;
}
