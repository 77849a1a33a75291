// Reading the extension-to-type tables.
#include "codec/header/MimeTypes.h"

#include "foundation/files/BomText.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/text/TextCompare.h"
#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

std::string LookupMimeType(std::u16string_view extension, const std::filesystem::path& table) {
  if (extension.empty()) return {};
  std::u16string key(extension.front() == u'.' ? extension.substr(1) : extension);
  key += u'=';
  // The tables are optional: a missing or unreadable one is no error. Only
  // a regular file is read, judged by the open itself, so that a pipe at
  // the name is refused at once instead of holding the thread.
  CXXFile file(kFileBlockSize);
  if (!file.Open(table, CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::modeOutsideFile)) return {};
  try {
    BomTextReader reader(file);
    std::u16string line;
    while (reader.ReadLine(line)) {
      if (line.size() >= key.size() && CompareWideNNoCase(line, key, key.size()) == 0) {
        return TrimAnsiText(Utf16ToCp932(std::u16string_view(line).substr(key.size())));
      }
    }
  } catch (const CFileException&) {
    // A table that fails half-way counts as one without the line.
  }
  return {};
}

std::string MimeTypeForExtension(std::u16string_view extension, const MimeTypeFolders& folders) {
  const std::filesystem::path tables[] = {
      folders.dataFolder.empty() ? std::filesystem::path() : folders.dataFolder / kUserTypesFileName,
      folders.programFolder.empty() ? std::filesystem::path() : folders.programFolder / kUserTypesFileName,
      folders.programFolder.empty() ? std::filesystem::path() : folders.programFolder / kDefTypesFileName,
  };
  for (const auto& table : tables) {
    if (table.empty()) continue;
    std::string type = LookupMimeType(extension, table);
    if (!type.empty()) return type;
  }
  return "application/octet-stream";
}

}  // namespace taruvo
