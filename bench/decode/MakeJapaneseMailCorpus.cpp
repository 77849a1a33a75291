// Writes the whole-process decode corpus: COUNT Japanese mails as
// FOLDER/1.eml… (20,000 make about 1.27 GB, most of it base64 attachments of
// 1-5 MB); files already there with the right size are kept.
// Usage: MakeJapaneseMailCorpus FOLDER [COUNT]
#include <cstdio>
#include <cstdlib>

#include "bench/decode/JapaneseMailCorpus.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FOLDER [COUNT]\n", argv[0]);
    return 2;
  }
  const long count = argc == 3 ? std::atol(argv[2]) : 2000;
  if (count <= 0) {
    std::fprintf(stderr, "%s: COUNT must be a positive number\n", argv[0]);
    return 2;
  }
  const uint64_t bytes = taruvo::bench::WriteJapaneseCorpus(argv[1], static_cast<size_t>(count));
  std::printf("%ld mails, %.1f MB in %s\n", count, static_cast<double>(bytes) / 1e6, argv[1]);
  return 0;
}
