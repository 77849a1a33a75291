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

namespace {

class OldTextFuzzQuestions final : public taruvo::OldLogQuestions {
 public:
  std::optional<std::u16string> AskMemberId(std::u16string_view, std::span<const std::u16string>) override {
    return std::nullopt;
  }
  void TextFileUnusable(TextFileProblem, const taruvo::IndexConversionPaths&) override {}
};

void PutOldTextU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutOldTextU32(std::string& out, uint32_t v) {
  PutOldTextU16(out, static_cast<uint16_t>(v & 0xFFFF));
  PutOldTextU16(out, static_cast<uint16_t>(v >> 16));
}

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
  // The first byte chooses the schema (1 to 9) and which records came as titles only.
  const uint16_t schema = static_cast<uint16_t>(data[0] % 9 + 1);
  std::string records;
  uint32_t count = 0;
  for (size_t at = 0; at < text.size() && count < 200; ++count) {
    const size_t lf = text.find('\n', at);
    const size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    PutOldTextU32(records, count);
    PutOldTextU16(records, static_cast<uint16_t>((data[0] >> 4) & 1 ? count & 1 : 1));
    PutOldTextU16(records, static_cast<uint16_t>(count % 3 == 2 ? 0x8 : 0));
    PutOldTextU32(records, static_cast<uint32_t>(at));
    // A length that runs on past the line's end now and then.
    const uint32_t length = static_cast<uint32_t>(end - at + (count % 7 == 6 ? 100 : 0));
    if (schema < 3) {
      PutOldTextU16(records, static_cast<uint16_t>(length));
      records += "ABC12345";
      PutOldTextU16(records, 0);
    } else {
      PutOldTextU32(records, length);
      records += "ABC12345";
    }
    at = end;
  }
  std::string mix;
  PutOldTextU16(mix, schema);
  PutOldTextU32(mix, 1);
  PutOldTextU16(mix, 0);
  PutOldTextU16(mix, 24);
  PutOldTextU32(mix, count);
  mix += records;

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
