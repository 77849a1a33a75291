// Our whole-process decode: starts, reads every mail file of a folder,
// decodes each for display and writes the display texts out (UTF-8, each
// followed by a form-feed line). The peer is GMimeDecodeMailFiles.
// Usage: DecodeMailFiles FOLDER OUTPUT
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "bench/decode/DisplayOutput.h"
#include "bench/decode/MailFileList.h"
#include "bench/decode/OurMailDisplay.h"
#include "platform/files/HeapReuse.h"

int main(int argc, char** argv) {
  std::FILE* out = taruvo::bench::OpenDisplayOutput(argc, argv);
  if (out == nullptr) return argc != 3 ? 2 : 1;
  taruvo::KeepFreedHeapForReuse();  // as the program does at start-up
  const auto display = std::make_unique<taruvo::bench::OurMailDisplay>();
  int unread = 0;
  for (const std::filesystem::path& path : taruvo::bench::MailFilesIn(argv[1])) {
    const std::optional<std::string_view> text = display->DecodeFile(path);
    if (!text) {
      ++unread;
      continue;
    }
    std::fwrite(text->data(), 1, text->size(), out);
    std::fputs("\f\n", out);
  }
  const bool written = std::fclose(out) == 0;
  if (unread != 0) std::fprintf(stderr, "%s: %d files could not be read\n", argv[0], unread);
  return written && unread == 0 ? 0 : 1;
}
