// Mail from files to display text, end to end: our line-end normaliser
// (the LF text becomes the stored CR LF form) and MIME decoder (walk,
// transfer decoding, charset conversion, HTML to text) against GMime's
// parser and text-part decoding, which read the LF text as it is. Single
// thread; the rounds alternate, and every ratio is taken of the medians of
// the rounds and printed with the machine's load.
// - BM_MailFromFileToDisplayText: a corpus of Japanese and English mail of
//   the kinds mail windows meet, in memory (TARUVO_BENCH_MB MiB, default 320).
// - BM_MailFilesToDisplayText: the same kinds, one file per mail
//   (TARUVO_BENCH_FILES files, default 20,000).
// - BM_LargeAttachmentFilesToDisplayText: the whole-process corpus of
//   Japanese mail, most of its bytes base64 attachments of 1-5 MB
//   (TARUVO_BENCH_LARGE_FILES files, default 2,000; 20,000 make 1.27 GB):
//   the loop of each side, and the whole process (DecodeMailFiles against
//   GMimeDecodeMailFiles, started from beside this program on the same
//   processor).
// - BM_MimeWalkAgainstRead: the MIME walk alone against reading the stored file.
// TARUVO_BENCH_ROUNDS sets the number of rounds (default 5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gmime/gmime.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/decode/JapaneseMailCorpus.h"
#include "bench/decode/OurMailDisplay.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/filter/CNewLineFilter.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXMemFile.h"
#include "platform/files/FileReadBuffer.h"

namespace {

using taruvo::bench::EnvNumber;
using taruvo::FileReadBuffer;
using taruvo::bench::Iconv;
using taruvo::bench::Rounds;
using taruvo::bench::Seconds;

constexpr size_t kPiece = 65536;

std::string Base64(std::string_view bytes) { return taruvo::bench::Base64Lines(bytes, "\r\n"); }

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
  switch (n % 5) {
    case 4:
      return mail + "Content-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" +
             Iconv("ISO-2022-JP", "UTF-8", body);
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

// The corpus as it arrives from files: LF line ends. Each mail's place in
// the LF text and in the stored CR LF text.
struct Corpus {
  std::string lf;
  std::vector<std::pair<uint64_t, uint64_t>> lfMails;    // offset, length
  std::vector<std::pair<uint64_t, uint64_t>> storeMails;  // offset, length
  uint64_t storeSize = 0;
};

std::string WithoutCr(const std::string& mail) {
  std::string lf;
  lf.reserve(mail.size());
  for (const char c : mail) {
    if (c != '\r') lf += c;
  }
  return lf;
}

Corpus MakeCorpus() {
  const size_t size = static_cast<size_t>(EnvNumber("TARUVO_BENCH_MB", 320)) << 20;
  Corpus corpus;
  corpus.lf.reserve(size + (1 << 20));
  for (size_t n = 0; corpus.lf.size() < size; ++n) {
    const std::string mail = WithoutCr(MakeMail(n));
    const auto lines = static_cast<uint64_t>(std::count(mail.begin(), mail.end(), '\n'));
    corpus.lfMails.emplace_back(corpus.lf.size(), mail.size());
    corpus.storeMails.emplace_back(corpus.storeSize, mail.size() + lines);
    corpus.lf += mail;
    corpus.storeSize += mail.size() + lines;
  }
  return corpus;
}

size_t DecodeToDisplay(taruvo::CXXFile& file, const Corpus& corpus) {
  taruvo::CSuperMailDecoder decoder;
  size_t units = 0;
  for (const auto& [offset, length] : corpus.storeMails) {
    if (!decoder.Decode(taruvo::DecodeRequest(file, offset, 0, length))) continue;
    decoder.WriteDisplayText(file, offset, taruvo::DecodeOutputFlags::kHtmlAsText | taruvo::DecodeOutputFlags::kMarkers,
                             taruvo::kHeaderListed, {"From", "Subject"}, nullptr, 0);
    units += decoder.DisplayBlock().Text().size();
  }
  return units;
}

// Normalised into the store buffer, then decoded from it.
size_t OursToDisplay(const Corpus& corpus, char* store) {
  const size_t stored = taruvo::bench::NormaliseThroughFilter(corpus.lf, store, kPiece);
  taruvo::CXXMemFile file;
  file.OpenView(std::string_view(store, stored));
  return DecodeToDisplay(file, corpus);
}

// GMime is started once for the whole program: once shut down, it cannot
// start again.
void StartGMime() {
  static const bool started = [] {
    g_mime_init();
    return true;
  }();
  (void)started;
}

void CollectText(GMimeObject*, GMimeObject* part, gpointer data) {
  if (!GMIME_IS_TEXT_PART(part)) return;
  char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
  if (text != nullptr) *static_cast<size_t*>(data) += std::strlen(text);
  g_free(text);
}

// GMime's parse of one mail and its text parts' decoding; the bytes of text.
size_t GMimeMailToDisplay(const char* mail, size_t length) {
  size_t bytes = 0;
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(mail, length);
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
  return bytes;
}

size_t GMimeToDisplay(const Corpus& corpus) {
  size_t bytes = 0;
  for (const auto& [offset, length] : corpus.lfMails) bytes += GMimeMailToDisplay(corpus.lf.data() + offset, length);
  return bytes;
}

const Corpus& SharedCorpus() {
  static const Corpus corpus = MakeCorpus();
  return corpus;
}

// Wall-clock and CPU seconds of one side in every round; the ratios are
// taken of the medians (a round that a busy machine slowed, or a lucky one,
// moves them less than it moves the best), and of the best for comparison.
// On a busy machine the CPU time of this one thread is the steadier ratio.
struct RoundTimes {
  std::vector<double> walls;
  std::vector<double> cpus;
  template <typename Run>
  void Measure(Run run) {
    const double cpuStart = taruvo::bench::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    walls.push_back(Seconds(start));
    cpus.push_back(taruvo::bench::CpuSeconds() - cpuStart);
  }
  double Wall() const { return taruvo::bench::Median(walls); }
  double Cpu() const { return taruvo::bench::Median(cpus); }
  double BestWall() const { return *std::min_element(walls.begin(), walls.end()); }
};

// Prints a ratio of medians beside the load before and after the rounds.
void PrintRatio(const char* what, const RoundTimes& ours, const RoundTimes& peer, const std::string& loadBefore) {
  std::printf("%s, median of %d rounds: ours %.3f s, GMime %.3f s: %.2fx (CPU %.2fx; best rounds %.2fx); load %s, "
              "then %s\n",
              what, Rounds(), ours.Wall(), peer.Wall(), peer.Wall() / ours.Wall(), peer.Cpu() / ours.Cpu(),
              peer.BestWall() / ours.BestWall(), loadBefore.c_str(), taruvo::bench::LoadAverages().c_str());
}

void PutCorpusCounters(benchmark::State& state, const Corpus& corpus) {
  state.counters["mails"] = static_cast<double>(corpus.lfMails.size());
  state.counters["MB"] = static_cast<double>(corpus.lf.size()) / (1 << 20);
  state.counters["rounds"] = Rounds();
}

void BM_MailFromFileToDisplayText(benchmark::State& state) {
  StartGMime();
  const Corpus& corpus = SharedCorpus();
  auto store = std::make_unique_for_overwrite<char[]>(2 * corpus.lf.size() + kPiece);
  std::memset(store.get(), 0, 2 * corpus.lf.size() + kPiece);  // pages touched before timing
  RoundTimes ours;
  RoundTimes gmime;
  const std::string loadBefore = taruvo::bench::LoadAverages();
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      ours.Measure([&] { benchmark::DoNotOptimize(OursToDisplay(corpus, store.get())); });
      gmime.Measure([&] { benchmark::DoNotOptimize(GMimeToDisplay(corpus)); });
    }
  }
  PutCorpusCounters(state, corpus);
  state.counters["ours_s"] = ours.Wall();
  state.counters["gmime_s"] = gmime.Wall();
  state.counters["ours_speedup"] = gmime.Wall() / ours.Wall();
  PrintRatio("in memory", ours, gmime, loadBefore);
}

// The walk (Decode: the part list, with the uuencode and BinHex scan) over
// the stored file, against reading the same file in 64 KiB blocks.
void BM_MimeWalkAgainstRead(benchmark::State& state) {
  const Corpus& corpus = SharedCorpus();
  const auto path = std::filesystem::temp_directory_path() / ("taruvo-mime-bench-" + std::to_string(getpid()));
  {
    std::ofstream out(path, std::ios::binary);
    out << taruvo::ToCrLf(corpus.lf);
  }
  double walkBest = 1e300;
  double readBest = 1e300;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      auto start = std::chrono::steady_clock::now();
      {
        taruvo::CXXFile file(65536);
        if (!file.Open(path, taruvo::CFileMode::modeRead)) {
          state.SkipWithError("cannot open the stored file");
          break;
        }
        taruvo::CSuperMailDecoder decoder;
        size_t parts = 0;
        for (const auto& [offset, length] : corpus.storeMails) {
          if (decoder.Decode(taruvo::DecodeRequest(file, offset, 0, length))) parts += decoder.Parts().size();
        }
        benchmark::DoNotOptimize(parts);
      }
      walkBest = std::min(walkBest, Seconds(start));
      start = std::chrono::steady_clock::now();
      {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> block(kPiece);
        size_t total = 0;
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, block.data(), block.size())) > 0) total += static_cast<size_t>(got);
        if (fd >= 0) ::close(fd);
        benchmark::DoNotOptimize(total);
      }
      readBest = std::min(readBest, Seconds(start));
    }
  }
  std::filesystem::remove(path);
  PutCorpusCounters(state, corpus);
  const double mb = static_cast<double>(corpus.storeSize) / (1 << 20);
  state.counters["walk_MB/s"] = mb / walkBest;
  state.counters["read_MB/s"] = mb / readBest;
  state.counters["walk/read_time"] = walkBest / readBest;
}

// A mail folder as a person keeps it: one LF file per mail
// (TARUVO_BENCH_FILES of them, default 20,000), each opened, read, decoded
// for display and closed, by us and by GMime. GMime is measured twice: as it
// is, and with glibc's charset modules kept loaded for the run (one
// iconv_open per charset of the corpus held open), since otherwise each
// Japanese part loads and unloads the ISO-2022-JP module again.
struct MailFolder {
  std::filesystem::path folder;
  std::vector<std::filesystem::path> files;
  uint64_t bytes = 0;
};

MailFolder WriteMailFolder() {
  MailFolder mails;
  mails.folder = std::filesystem::temp_directory_path() / ("taruvo-mime-files-" + std::to_string(getpid()));
  std::filesystem::create_directories(mails.folder);
  const long count = EnvNumber("TARUVO_BENCH_FILES", 20000);
  for (long n = 0; n < count; ++n) {
    const std::string mail = WithoutCr(MakeMail(static_cast<size_t>(n)));
    mails.files.push_back(mails.folder / (std::to_string(n + 1) + ".eml"));
    std::ofstream(mails.files.back(), std::ios::binary) << mail;
    mails.bytes += mail.size();
  }
  return mails;
}

size_t OursFromFiles(const MailFolder& mails, std::vector<char>& store) {
  size_t units = 0;
  FileReadBuffer buffer;
  taruvo::CSuperMailDecoder decoder;
  for (const auto& path : mails.files) {
    if (!buffer.Read(path)) continue;
    const std::string_view bytes = buffer.Bytes();
    // The line-end rule writes straight into the store buffer.
    if (store.size() < 2 * bytes.size()) store.resize(2 * bytes.size());
    bool afterCr = false;
    const size_t stored = static_cast<size_t>(taruvo::WriteCrLf(bytes, store.data(), afterCr) - store.data());
    taruvo::CXXMemFile file;
    file.OpenView(std::string_view(store.data(), stored));
    if (!decoder.Decode(taruvo::DecodeRequest(file, 0, 0, stored))) continue;
    decoder.WriteDisplayText(file, 0, taruvo::DecodeOutputFlags::kHtmlAsText | taruvo::DecodeOutputFlags::kMarkers,
                             taruvo::kHeaderListed, {"From", "Subject"}, nullptr, 0);
    units += decoder.DisplayBlock().Text().size();
  }
  return units;
}

size_t GMimeFromFiles(const std::vector<std::filesystem::path>& files) {
  size_t bytes = 0;
  FileReadBuffer buffer;
  for (const auto& path : files) {
    if (buffer.Read(path)) bytes += GMimeMailToDisplay(buffer.Bytes().data(), buffer.Bytes().size());
  }
  return bytes;
}

// Holds one conversion per charset of the corpus open, so that glibc keeps
// their modules loaded while GMime opens and closes its own.
class LoadedCharsetModules {
 public:
  LoadedCharsetModules() {
    for (const char* from : {"ISO-2022-JP", "UTF-8", "SHIFT_JIS", "EUC-JP"}) {
      const iconv_t cd = iconv_open("UTF-8", from);
      if (cd != reinterpret_cast<iconv_t>(-1)) m_open.push_back(cd);
    }
  }
  ~LoadedCharsetModules() {
    for (const iconv_t cd : m_open) iconv_close(cd);
  }
  LoadedCharsetModules(const LoadedCharsetModules&) = delete;
  LoadedCharsetModules& operator=(const LoadedCharsetModules&) = delete;

 private:
  std::vector<iconv_t> m_open;
};

void BM_MailFilesToDisplayText(benchmark::State& state) {
  StartGMime();
  const MailFolder mails = WriteMailFolder();
  std::vector<char> store;
  RoundTimes ours;
  RoundTimes gmime;
  RoundTimes gmimeLoaded;
  const std::string loadBefore = taruvo::bench::LoadAverages();
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      ours.Measure([&] { benchmark::DoNotOptimize(OursFromFiles(mails, store)); });
      gmime.Measure([&] { benchmark::DoNotOptimize(GMimeFromFiles(mails.files)); });
      const LoadedCharsetModules loaded;
      gmimeLoaded.Measure([&] { benchmark::DoNotOptimize(GMimeFromFiles(mails.files)); });
    }
  }
  std::filesystem::remove_all(mails.folder);
  state.counters["mails"] = static_cast<double>(mails.files.size());
  state.counters["MB"] = static_cast<double>(mails.bytes) / (1 << 20);
  state.counters["rounds"] = Rounds();
  state.counters["ours_s"] = ours.Wall();
  state.counters["gmime_s"] = gmime.Wall();
  state.counters["gmime_loaded_s"] = gmimeLoaded.Wall();
  state.counters["ours_speedup"] = gmime.Wall() / ours.Wall();
  state.counters["ours_speedup_vs_loaded"] = gmimeLoaded.Wall() / ours.Wall();
  state.counters["ours_cpu_speedup_vs_loaded"] = gmimeLoaded.Cpu() / ours.Cpu();
  state.counters["best_speedup_vs_loaded"] = gmimeLoaded.BestWall() / ours.BestWall();
  PrintRatio("from files, GMime with its charset modules loaded", ours, gmimeLoaded, loadBefore);
}

// The large-attachment corpus, one file per mail, written once for the run.
struct LargeAttachmentFolder {
  std::filesystem::path folder;
  std::vector<std::filesystem::path> files;
  uint64_t bytes = 0;
};

LargeAttachmentFolder WriteLargeAttachmentFolder() {
  LargeAttachmentFolder mails;
  mails.folder = std::filesystem::temp_directory_path() / ("taruvo-mime-large-" + std::to_string(getpid()));
  const auto count = static_cast<size_t>(EnvNumber("TARUVO_BENCH_LARGE_FILES", 2000));
  mails.bytes = taruvo::bench::WriteJapaneseCorpus(mails.folder, count);
  for (size_t n = 0; n < count; ++n) mails.files.push_back(mails.folder / (std::to_string(n + 1) + ".eml"));
  return mails;
}

// A program built beside this one (the whole-process decode programs).
std::filesystem::path BesideThisProgram(const char* name) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / name;
}

void BM_LargeAttachmentFilesToDisplayText(benchmark::State& state) {
  taruvo::bench::StayOnThisProcessor();  // the programs started below run here too
  StartGMime();
  const LargeAttachmentFolder mails = WriteLargeAttachmentFolder();
  const auto display = std::make_unique<taruvo::bench::OurMailDisplay>();
  const std::filesystem::path ourProgram = BesideThisProgram("DecodeMailFiles");
  const std::filesystem::path gmimeProgram = BesideThisProgram("GMimeDecodeMailFiles");
  const std::string output = (mails.folder.parent_path() / (mails.folder.filename().string() + ".out")).string();
  RoundTimes oursLoop;
  RoundTimes gmimeLoop;
  RoundTimes oursProcess;
  RoundTimes gmimeProcess;
  bool processes = true;
  const std::string loadBefore = taruvo::bench::LoadAverages();
  for (auto _ : state) {
    const LoadedCharsetModules loaded;
    for (int round = 0; round < Rounds(); ++round) {
      oursLoop.Measure([&] {
        size_t bytes = 0;
        for (const auto& path : mails.files) bytes += display->DecodeFile(path).value_or("").size();
        benchmark::DoNotOptimize(bytes);
      });
      gmimeLoop.Measure([&] { benchmark::DoNotOptimize(GMimeFromFiles(mails.files)); });
      // The whole process, which side starts first swapping each round.
      const auto run = [&](const std::filesystem::path& program, std::vector<double>& walls) {
        int status = 0;
        const double seconds = taruvo::bench::SpawnSeconds({program.string(), mails.folder.string(), output}, &status);
        processes = processes && seconds >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        walls.push_back(seconds);
      };
      if (round % 2 == 0) {
        run(ourProgram, oursProcess.walls);
        run(gmimeProgram, gmimeProcess.walls);
      } else {
        run(gmimeProgram, gmimeProcess.walls);
        run(ourProgram, oursProcess.walls);
      }
    }
  }
  std::filesystem::remove_all(mails.folder);
  std::filesystem::remove(output);
  state.counters["mails"] = static_cast<double>(mails.files.size());
  state.counters["MB"] = static_cast<double>(mails.bytes) / (1 << 20);
  state.counters["rounds"] = Rounds();
  state.counters["loop_speedup"] = gmimeLoop.Wall() / oursLoop.Wall();
  PrintRatio("large attachments, the loop", oursLoop, gmimeLoop, loadBefore);
  if (!processes) {
    state.SkipWithError("the whole-process programs did not run (build DecodeMailFiles and GMimeDecodeMailFiles)");
    return;
  }
  state.counters["process_speedup"] = gmimeProcess.Wall() / oursProcess.Wall();
  std::printf("large attachments, the whole process, median of %d rounds: ours %.3f s, GMime %.3f s: %.2fx; load %s\n",
              Rounds(), oursProcess.Wall(), gmimeProcess.Wall(), gmimeProcess.Wall() / oursProcess.Wall(),
              taruvo::bench::LoadAverages().c_str());
}

BENCHMARK(BM_MailFromFileToDisplayText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailFilesToDisplayText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeAttachmentFilesToDisplayText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MimeWalkAgainstRead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
