// The display text of every mail of the shared corpus and of a slice of the
// whole-process decode benchmark's generated corpus stays byte for byte what
// it was when the decoder was last made faster: the SHA-256 of each mail's
// display text (as DecodeMailFiles writes it) is compared with the list in
// tests/codec/data/display-digests.tsv, written by the build before the
// change. A change meant to alter the display text rewrites the list:
// TARUVO_WRITE_DISPLAY_DIGESTS=1 runs this test to write it instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/decode/JapaneseMailCorpus.h"
#include "bench/decode/MailFileList.h"
#include "bench/decode/OurMailDisplay.h"
#include "tests/codec/Sha256Hex.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Mails of the generated corpus checked: every kind, three with large
// attachments.
constexpr size_t kGeneratedMails = 3 * bench::kAttachmentEvery;

// Each mail's name and the digest of its display text, in order.
std::map<std::string, std::string> DisplayDigests() {
  std::map<std::string, std::string> digests;
  bench::OurMailDisplay display;
  for (const std::filesystem::path& path : bench::MailFilesIn(test::MailCorpusDir())) {
    const std::string name = "corpus/" + std::filesystem::relative(path, test::MailCorpusDir()).string();
    digests[name] = test::Sha256Hex(display.Decode(test::ReadFileBytes(path)));
  }
  for (size_t n = 0; n < kGeneratedMails; ++n) {
    digests["generated/" + std::to_string(n + 1) + ".eml"] = test::Sha256Hex(display.Decode(bench::JapaneseMail(n)));
  }
  return digests;
}

TEST(DisplayOutput, EveryMailShowsTheTextItShowedBefore) {
  const std::filesystem::path list = test::SourceDir() / "tests/codec/data/display-digests.tsv";
  const std::map<std::string, std::string> digests = DisplayDigests();
  ASSERT_GT(digests.size(), kGeneratedMails + 50);
  if (std::getenv("TARUVO_WRITE_DISPLAY_DIGESTS") != nullptr) {
    std::ofstream out(list, std::ios::binary);
    for (const auto& [name, digest] : digests) out << name << '\t' << digest << '\n';
    GTEST_SKIP() << "wrote " << list;
  }
  std::map<std::string, std::string> expected;
  std::istringstream lines(test::ReadFileBytes(list));
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) expected[line.substr(0, tab)] = line.substr(tab + 1);
  }
  ASSERT_EQ(expected.size(), digests.size()) << "the list names other mails: " << list;
  for (const auto& [name, digest] : digests) EXPECT_EQ(digest, expected[name]) << name;
}

}  // namespace
}  // namespace taruvo
