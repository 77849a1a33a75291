// The icon of a file in the attached-file list: the desktop theme's icon
// for the file's type (its name and content through the MIME database), a
// mail icon for an enclosed mail, and the style's plain file icon where the
// theme has none.
#pragma once

#include <QIcon>
#include <QString>
#include <filesystem>

namespace taruvo {

// The MIME type name the list goes by ("message/rfc822" for an enclosed mail).
QString FileTypeName(const std::filesystem::path& file, bool enclosedMail);
QIcon FileTypeIcon(const std::filesystem::path& file, bool enclosedMail);

}  // namespace taruvo
