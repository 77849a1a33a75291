// Queue files of NEW/ made from a fuzz input, for the targets of the
// import and of start-up's look at the queue: files separated by two NUL
// bytes, each file's first byte naming it (bits 0-3 its number, bit 4
// ".tt$" instead of ".ne$", bit 5 the extension in capitals; bits 6-7 as 01
// a Unicode cache written beside it, as 11 a link out of the data folder in
// its place), the rest its bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "store/files/QueueFolder.h"
#include "store/import/SpoolUnicodeCache.h"
#include "store/room/CTArticleData.h"

namespace taruvo::fuzz {

inline constexpr std::string_view kQueueFileSeparator{"\0\0", 2};

struct QueueFile {
  std::string name;
  std::string bytes;
  bool link = false;
};

inline std::vector<QueueFile> SplitQueueFiles(std::string_view rest) {
  std::vector<QueueFile> files;
  std::set<std::string> numbers;
  while (!rest.empty()) {
    const size_t end = rest.find(kQueueFileSeparator);
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + kQueueFileSeparator.size());
    if (part.empty()) continue;
    const uint8_t choice = static_cast<uint8_t>(part[0]);
    const bool header = (choice & 0x10) != 0;
    std::string name = QueueFileName(1 + (choice & 0x0F), header);
    if (choice & 0x20) name.replace(name.size() - 3, 3, header ? "TT$" : "NE$");
    if (!numbers.insert(QueueFileName(1 + (choice & 0x0F), header)).second) continue;
    files.push_back({name, std::string(part.substr(1)), (choice & 0xC0) == 0xC0});
    if ((choice & 0xC0) == 0x40) files.push_back({name + ".uc$", {}, false});
  }
  return files;
}

inline void PutFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteQueue(const std::filesystem::path& queue, const std::filesystem::path& outside, const std::vector<QueueFile>& files) {
  std::error_code ignored;
  for (const QueueFile& file : files) {
    if (file.link) {
      PutFile(outside / file.name, file.bytes);
      std::filesystem::create_symlink(outside / file.name, queue / file.name, ignored);
    } else if (file.name.ends_with(".uc$")) {
      // The Unicode cache an access's worker wrote for the file before.
      const std::filesystem::path mail = queue / file.name.substr(0, file.name.size() - 4);
      CXXFile spool(CTArticleData::kTextBlockSize);
      try {
        if (spool.Open(mail, CFileMode::modeRead, false)) (void)WriteSpoolUnicodeCache(mail, spool);
      } catch (const CFileException&) {
      }
    } else {
      PutFile(queue / file.name, file.bytes);
    }
  }
}

}  // namespace taruvo::fuzz
