// Stored mail to display text: our MIME decoder (walk, transfer decoding,
// charset conversion, HTML to text) against GMime's parser and text-part
// decoding on the same generated corpus of a few thousand mails, written to
// one file the way the text log holds them. Prints both times and their
// ratio. TARUVO_BENCH_MAILS sets the number of mails (default 5000).
#include <benchmark/benchmark.h>
#include <gmime/gmime.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/CSuperMailDecoder.h"
#include "foundation/CFileMode.h"

namespace {

size_t MailCount() {
  const char* env = std::getenv("TARUVO_BENCH_MAILS");
  const long count = env != nullptr ? std::atol(env) : 5000;
  return static_cast<size_t>(count > 0 ? count : 5000);
}

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t line = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    out.push_back(kAlphabet[group >> 18 & 63]);
    out.push_back(kAlphabet[group >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[group >> 6 & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[group & 63] : '=');
    if ((line += 4) == 76) {
      out += "\r\n";
      line = 0;
    }
  }
  return out + "\r\n";
}

// Mails of the kinds mail windows meet: plain UTF-8 and ISO-2022-JP text,
// quoted-printable, multipart/alternative with HTML, and attachments.
std::string MakeMail(size_t n) {
  const std::string text =
      "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\xe3\x80\x81 mail number " + std::to_string(n) +
      ".\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x9c\xac\xe6\x96\x87\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82 "
      "Plain ASCII words follow on this line as well.\r\n";
  std::string body;
  for (size_t i = 0; i < 10 + n % 30; ++i) body += text;
  std::string mail = "From: sender" + std::to_string(n) + "@example.com\r\nTo: you@example.jp\r\n"
                     "Subject: =?UTF-8?B?5pel5pys6Kqe44Gu5Lu25ZCN?= " + std::to_string(n) +
                     "\r\nMessage-ID: <" + std::to_string(n) + "@bench.example>\r\nMIME-Version: 1.0\r\n";
  switch (n % 4) {
    case 0:
      return mail + "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + body;
    case 1:
      return mail + "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64(body);
    case 2:
      return mail + "Content-Type: multipart/alternative; boundary=\"alt" + std::to_string(n) + "\"\r\n\r\n--alt" +
             std::to_string(n) + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body + "--alt" +
             std::to_string(n) + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
             Base64("<html><body><p>" + body + "</p><p>&amp; more</p></body></html>\r\n") + "--alt" +
             std::to_string(n) + "--\r\n";
    default:
      return mail + "Content-Type: multipart/mixed; boundary=\"mix\"\r\n\r\n--mix\r\nContent-Type: text/plain; "
                    "charset=utf-8\r\n\r\n" + body + "--mix\r\nContent-Type: application/octet-stream; "
                    "name=\"data.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
             Base64(std::string(20000 + n % 5000, static_cast<char>(n))) + "--mix--\r\n";
  }
}

struct Corpus {
  std::filesystem::path path;
  std::vector<std::pair<uint64_t, uint64_t>> mails;  // offset, length
  std::string bytes;
};

Corpus MakeCorpus() {
  Corpus corpus;
  corpus.path = std::filesystem::temp_directory_path() / ("taruvo-mime-bench-" + std::to_string(getpid()));
  for (size_t n = 0; n < MailCount(); ++n) {
    const std::string mail = MakeMail(n);
    corpus.mails.emplace_back(corpus.bytes.size(), mail.size());
    corpus.bytes += mail;
  }
  std::ofstream(corpus.path, std::ios::binary) << corpus.bytes;
  return corpus;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

size_t OursToDisplay(const Corpus& corpus) {
  taruvo::CXXFile file(65536);
  if (!file.Open(corpus.path, taruvo::CFileMode::modeRead)) return 0;
  taruvo::CSuperMailDecoder decoder;
  size_t units = 0;
  for (const auto& [offset, length] : corpus.mails) {
    if (!decoder.Decode(file, offset, 0, length, false, false, nullptr, 0, false, 0)) continue;
    decoder.WriteDisplayText(file, offset, taruvo::DecodeOutputFlags::kHtmlAsText | taruvo::DecodeOutputFlags::kMarkers,
                             taruvo::kHeaderListed, {"From", "Subject"}, nullptr, 0);
    units += decoder.DisplayBlock().GetLength();
  }
  return units;
}

void CollectText(GMimeObject*, GMimeObject* part, gpointer data) {
  if (!GMIME_IS_TEXT_PART(part)) return;
  char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
  if (text != nullptr) *static_cast<size_t*>(data) += std::strlen(text);
  g_free(text);
}

size_t GMimeToDisplay(const Corpus& corpus) {
  size_t bytes = 0;
  for (const auto& [offset, length] : corpus.mails) {
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(corpus.bytes.data() + offset, length);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    if (message != nullptr) {
      const char* subject = g_mime_message_get_subject(message);
      bytes += subject != nullptr ? std::strlen(subject) : 0;
      g_mime_message_foreach(message, CollectText, &bytes);
      g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
  }
  return bytes;
}

void BM_MailToDisplayText(benchmark::State& state) {
  g_mime_init();
  const Corpus corpus = MakeCorpus();
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(OursToDisplay(corpus));
    ours += Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(GMimeToDisplay(corpus));
    theirs += Seconds(start);
  }
  std::filesystem::remove(corpus.path);
  g_mime_shutdown();
  state.counters["mails"] = static_cast<double>(corpus.mails.size());
  state.counters["MB"] = static_cast<double>(corpus.bytes.size()) / (1 << 20);
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["gmime_s"] = theirs / static_cast<double>(state.iterations());
  state.counters["ours/gmime"] = theirs > 0 ? ours / theirs : 0;
}

BENCHMARK(BM_MailToDisplayText)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
