// Rid'o Zed lists as tab-separated text files that users exchange: the
// export of entries in one of three line layouts and four encodings
// (appending to a file of the same encoding), the import of such a file,
// and the merge of imported entries into the list.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/CWhosWhoList.h"
#include "foundation/files/BomText.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

// The line layouts, as the format dialog numbers them.
enum WhosWhoLineFormat : int {
  kWhosWhoGroupNameAddress = 0,
  kWhosWhoNameAddress = 1,
  kWhosWhoAddressName = 2,
};

// A group of exactly this text stands for no group when read.
inline constexpr std::u16string_view kNoGroupText = u"(なし)";
inline constexpr std::u16string_view kImportNothingMessage = u"取り込むアドレスがひとつもありあません。";
inline constexpr std::u16string_view kEncodingMismatchMessage =
    u"指定された文字コードが既存のファイルの形式と異なるため追加できません。";
inline constexpr std::u16string_view kCannotOpenMessage = u"ファイルがオープンできません。";
// An import of more entries than this is refused as a whole.
inline constexpr size_t kMaxImportEntries = 100000;

// One line of an export without its line end: the fields of the layout
// joined by TAB; TAB, CR and LF inside a value become a space, so that a
// name taken from a mail header cannot break the columns.
std::u16string WhosWhoExportLine(const CWhosWhoData& entry, int format);

// The bytes of the lines (each ended by CR LF) in the encoding, with its
// byte-order mark in front when mark is set (Shift_JIS has none).
std::string WhosWhoExportBytes(const std::vector<const CWhosWhoData*>& entries, int format,
                               TextFileEncoding encoding, bool mark);

// Writes the entries to path. A new or empty file (or any file, without
// append) gets the mark and the lines; with append an existing file must be
// in the same encoding (else kEncodingMismatchMessage, nothing written), a
// last 0x1A of a Shift_JIS or UTF-8 file is dropped and the lines follow.
// The file is replaced through a synced sibling, so a failure leaves it as
// it was.
[[nodiscard]] Outcome ExportWhosWhoFile(const std::filesystem::path& path,
                                        const std::vector<const CWhosWhoData*>& entries, int format,
                                        TextFileEncoding encoding, bool append);
// True when path exists and is not empty (the caller then asks whether to
// append or overwrite).
bool WhosWhoExportTargetHasText(const std::filesystem::path& path);

// The entries of an import text (already decoded): one per line with an
// address, fields to the first, second and third TAB, "(なし)" no group,
// nothing trimmed. False (entries emptied) past maxEntries.
[[nodiscard]] bool ParseWhosWhoImportText(std::u16string_view text, int format, size_t maxEntries,
                                          std::vector<std::unique_ptr<CWhosWhoData>>& entries);
// Reads and parses an import file (encoding by its byte-order mark,
// Shift_JIS without one). Fails with kCannotOpenMessage, with a message
// when the file holds more than kMaxImportEntries entries, and with
// kImportNothingMessage when no line has an address.
[[nodiscard]] Outcome ReadWhosWhoImportFile(const std::filesystem::path& path, int format,
                                            std::vector<std::unique_ptr<CWhosWhoData>>& entries);

// Merges imported entries into list after clearing its marks: an entry
// whose address, group and name match one already there marks that one and
// is dropped; any other is appended and marked. Returns how many were
// appended.
size_t MergeWhosWhoImport(CWhosWhoList& list, std::vector<std::unique_ptr<CWhosWhoData>> entries);

}  // namespace taruvo
