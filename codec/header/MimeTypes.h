// The MIME type of an attachment by its file extension, from the user's
// table (UserTypes.txt) and the one that ships with the program (DefTypes.txt).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

// Where the type tables are read from.
struct MimeTypeFolders {
  std::filesystem::path dataFolder;     // UserTypes.txt is looked for here first
  std::filesystem::path programFolder;  // then UserTypes.txt and DefTypes.txt here
};

inline constexpr char16_t kUserTypesFileName[] = u"UserTypes.txt";
inline constexpr char16_t kDefTypesFileName[] = u"DefTypes.txt";

// The type that the first line "extension=type/subtype" of the table gives
// (the extension with or without its dot, without regard to case; the type
// trimmed of blanks), as code page 932 bytes. Empty when the extension is
// empty, the table cannot be read or holds no such line.
std::string LookupMimeType(std::u16string_view extension, const std::filesystem::path& table);

// The type for an extension: UserTypes.txt of the data folder, of the
// program folder, then DefTypes.txt of the program folder; else
// "application/octet-stream".
std::string MimeTypeForExtension(std::u16string_view extension, const MimeTypeFolders& folders);

}  // namespace taruvo
