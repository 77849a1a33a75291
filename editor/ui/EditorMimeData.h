// The editor's text in the clipboard and in drag and drop: a private form
// that keeps paragraphs whole (line ends only where a paragraph ends) and
// plain text with LF after every line.
#pragma once

#include <QMimeData>
#include <memory>
#include <optional>
#include <string>

namespace taruvo {

// The private form's MIME type (UTF-16LE bytes).
inline constexpr const char* kTediMimeType = "application/x-taruvo2-tedi-unicodetext";

// Data offering both forms; plain text with LF line ends.
std::unique_ptr<QMimeData> MakeEditorMimeData(std::u16string_view privateText, std::u16string_view plainText);
// The private form, when offered.
std::optional<std::u16string> PrivateTextOf(const QMimeData& data);
// Plain text, when offered.
std::optional<std::u16string> PlainTextOf(const QMimeData& data);

}  // namespace taruvo
