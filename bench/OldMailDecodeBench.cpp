// Decoding the text of the predecessor's stored articles against cat of the
// same log, side by side in one run on one processor: 100,000 generated
// articles of about 5 KB (TARUVO_BENCH_MAILS and TARUVO_BENCH_MAIL_BYTES say
// otherwise) in one text log, each decoded by its own COldMailTextDecoder as the mail
// window does (head lines hidden, MIME parts and embedded blocks found, the
// visible text built). Each of TARUVO_BENCH_ROUNDS rounds (default 5) times
// cat and the decoding alternately; the median ratio is printed, and once
// the same with the text converted for display as well, and, as the floor
// of the decoding, the ratio of reading the articles into memory alone.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "migrate/COldMailTextDecoder.h"

namespace {

using taruvo::bench::CatSeconds;
using taruvo::bench::EnvNumber;
using taruvo::bench::Seconds;

// Japanese text in Shift_JIS: "これは旧版のメールログの本文です。" and a number.
const std::string kJapaneseLine =
    "\x82\xb1\x82\xea\x82\xcd\x8b\x8c\x94\xc5\x82\xcc\x83\x81\x81\x5b\x83\x8b\x83\x8d\x83\x4f\x82\xcc\x96\x7b"
    "\x95\xb6\x82\xc5\x82\xb7\x81\x42";

// The shapes the predecessor's logs hold: plain text after its head lines,
// a forwarded article with Internet header lines, text with a uuencoded
// file, and a multipart body after the title block.
std::string OldArticle(long i, size_t bytes) {
  const std::string n = std::to_string(i);
  std::string text = i % 5 == 1 ? "\x89\xf1\x91\x97 ABC12345\r\n\r\n" : "ABC12345 " + n + "\r\n";
  text += "    \x91\xe8\x96\xbc\x81\x46 report " + n + "\r\n\r\n";
  if (i % 5 == 1) text += "Received: from a\r\n by b\r\nSubject: forwarded " + n + "\r\nX-Mailer: m\r\n\r\n";
  const bool multipart = i % 7 == 3;
  if (multipart) text += "----Next_Part(" + n + ")\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n";
  const size_t body = bytes > text.size() + 400 ? bytes - text.size() - 400 : 0;
  // Paragraphs of a dozen lines: the first blank line after the head starts the body's analysis.
  for (long line = 0; text.size() < body; ++line) {
    text += kJapaneseLine + " " + std::to_string(line) + "\r\n";
    if (line % 12 == 11) text += "\r\n";
  }
  if (i % 10 == 0) text += "begin 644 data" + n + ".bin\r\nM86)C9&5F9VAI:FML;6YO<'%R<W1U=G=X>7H@86)C9&5F9VAI:FML;6YO<'%R\r\n`\r\nend\r\n";
  if (multipart) {
    text += "----Next_Part(" + n + ")\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\nYWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXo=\r\n----Next_Part(" + n + ")--\r\n";
  }
  return text;
}

struct OldArticleLog {
  std::filesystem::path path;
  std::vector<uint64_t> offsets;
  std::vector<uint32_t> lengths;
};

OldArticleLog WriteOldArticleLog(const std::filesystem::path& folder, long count, size_t bytes) {
  OldArticleLog log;
  log.path = folder / "L0000001.DAT";
  std::ofstream out(log.path, std::ios::binary);
  uint64_t at = 0;
  for (long i = 0; i < count; ++i) {
    const std::string article = OldArticle(i, bytes);
    log.offsets.push_back(at);
    log.lengths.push_back(static_cast<uint32_t>(article.size()));
    out.write(article.data(), static_cast<std::streamsize>(article.size()));
    at += article.size();
  }
  return log;
}

enum class OldBenchWork { ReadOnly, Decode, Display };

// Seconds to read (and decode) every article through the file layer;
// visible receives the bytes read or shown, so the work cannot be left out.
double DecodeAll(const OldArticleLog& log, OldBenchWork work, uint64_t& visible) {
  const auto start = std::chrono::steady_clock::now();
  taruvo::CXXFile file(0x10000);
  if (!file.Open(log.path, taruvo::CFileMode::modeRead)) return -1;
  visible = 0;
  for (size_t i = 0; i < log.offsets.size(); ++i) {
    if (work == OldBenchWork::ReadOnly) {
      // What the decoder does before it looks at a byte: the article in
      // memory, as a view of the file's block or, across blocks, a copy.
      file.Seek(static_cast<int64_t>(log.offsets[i]), taruvo::SeekOrigin::Begin);
      if (const std::optional<taruvo::CXXFile::SharedBytes> shared = file.ReadShared(log.lengths[i])) {
        visible += shared->size;
      } else {
        std::unique_ptr<char[]> bytes(new char[log.lengths[i]]);
        visible += file.Read(bytes.get(), log.lengths[i]);
      }
      continue;
    }
    taruvo::COldMailTextDecoder decoder;
    (void)decoder.Decode(taruvo::DecodeRequest(file, log.offsets[i], 0, log.lengths[i]));
    visible += decoder.VisibleText().size() + decoder.GetAttachmentCount();
    if (work == OldBenchWork::Display) {
      decoder.WriteDisplayText(file, log.offsets[i], 0, taruvo::kHeaderNone, {}, nullptr, 0);
      visible += decoder.DisplayBlock().GetLength();
    }
  }
  return Seconds(start);
}

}  // namespace

int main() {
  const long count = EnvNumber("TARUVO_BENCH_MAILS", 100000);
  const size_t bytes = static_cast<size_t>(EnvNumber("TARUVO_BENCH_MAIL_BYTES", 5000));
  const int rounds = taruvo::bench::Rounds();
  taruvo::bench::StayOnThisProcessor();
  std::string pattern = (std::filesystem::temp_directory_path() / "taruvo-oldmail-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path folder = pattern;
  const OldArticleLog log = WriteOldArticleLog(folder, count, bytes);
  const double size = static_cast<double>(std::filesystem::file_size(log.path));
  (void)CatSeconds(log.path);  // both read from the page cache
  std::vector<double> ratios;
  std::vector<double> readRatios;
  std::vector<double> cats;
  std::vector<double> ours;
  uint64_t visible = 0;
  uint64_t read = 0;
  for (int round = 0; round < rounds; ++round) {
    const double cat = CatSeconds(log.path);
    const double decode = DecodeAll(log, OldBenchWork::Decode, visible);
    const double readOnly = DecodeAll(log, OldBenchWork::ReadOnly, read);
    cats.push_back(cat);
    ours.push_back(decode);
    ratios.push_back(decode / cat);
    readRatios.push_back(readOnly / cat);
  }
  uint64_t shown = 0;
  const double displayCat = CatSeconds(log.path);
  const double display = DecodeAll(log, OldBenchWork::Display, shown);
  std::printf("decode %ld predecessor articles, %.1f MB: decoder %.3f s, cat %.3f s, ratio %.2f (median of %d rounds; "
              "%.1f MB visible)\n",
              count, size / 1e6, taruvo::bench::Median(ours), taruvo::bench::Median(cats),
              taruvo::bench::Median(ratios), rounds, static_cast<double>(visible) / 1e6);
  std::printf("  reading the articles alone through the file layer: ratio %.2f\n", taruvo::bench::Median(readRatios));
  std::printf("  with the display text converted: %.3f s, cat %.3f s, ratio %.2f\n", display, displayCat,
              display / displayCat);
  std::filesystem::remove_all(folder);
  return 0;
}
