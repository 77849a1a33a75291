// File names for attachments taken from mail: the sanitiser that makes any
// name a harmless single file name, and the default extension of a type.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// The name an attachment gets when its own name leaves nothing usable.
inline constexpr std::u16string_view kGeneratedAttachmentName = u"attachment";
// Longest name in UTF-8 bytes (what Linux file systems take).
inline constexpr size_t kMaxFileNameBytes = 255;

// Keeps the part after the last slash or backslash; makes every unit below
// 32, 127 and each of " * / : < > ? | an underscore; drops leading dots and
// blanks; cuts the name to kMaxFileNameBytes (keeping a short extension).
// An empty text stays empty (the part has no name); a name that comes out
// empty, "." or ".." becomes kGeneratedAttachmentName. The result is always
// one path component.
std::u16string SanitizeFileName(std::u16string_view name);

// "." plus the usual extension of a media type (compared without regard to
// case), or empty: untyped and text/* .txt, text/html .html, message/rfc822
// .eml, other message/* .txt, image/gif, image/jpeg, image/png, video/mpeg.
std::u16string DefaultExtensionForType(std::string_view type, std::string_view subtype);

}  // namespace taruvo
