/*
 * Converts entries to tab-separated lines and back. An export builds UTF-16 text, encodes it, and
 * replaces the target file as a whole, with the old bytes in front when appending. An import goes
 * the other way: ReadWhosWhoImportFile reads the bytes up to a size limit, decodes them and has
 * ParseWhosWhoImportText build the entries, which the caller then owns and can hand to
 * MergeWhosWhoImport. Both directions use the same format numbers, and an unlisted number falls to
 * the group, name, address layout.
 */
#include "addressbook/WhosWhoTextFile.h"

#include <cerrno>
#include <set>

#include "foundation/text/TextConversion.h"
#include "platform/files/WholeFiles.h"
#include "platform/text/Cp932.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "store/files/SafeFileWrite.h"

namespace taruvo {

namespace {

// Import files larger than this are not read.
constexpr uintmax_t kMaxImportFileBytes = 64u << 20;

// Each character is replaced in place, so the length stays the same and a CR LF pair becomes two
// spaces.
std::u16string WhosWhoExportValue(std::u16string_view value) {
  std::u16string out(value);
  for (char16_t& c : out) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return out;
}

std::string EncodeWhosWhoText(std::u16string_view text, TextFileEncoding encoding) {
  switch (encoding) {
    case kTextUtf8:
      return ToUtf8(text);
    case kTextUtf16LE:
    case kTextUtf16BE: {
      std::string bytes;
      bytes.reserve(text.size() * 2);
      // Each unit is split into two bytes by hand, independent of the machine's byte order: 0x3042
      // gives 42 30 for little endian and 30 42 for big endian.
      for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        if (encoding == kTextUtf16LE) {
          bytes.push_back(low);
          bytes.push_back(high);
        } else {
          bytes.push_back(high);
          bytes.push_back(low);
        }
      }
      return bytes;
    }
    case kTextShiftJis:
    default:
      return Utf16ToCp932(text);
  }
}

std::string_view WhosWhoEncodingMark(TextFileEncoding encoding) {
  switch (encoding) {
    case kTextUtf8:
      return "\xEF\xBB\xBF";
    case kTextUtf16LE:
      return "\xFF\xFE";
    case kTextUtf16BE:
      return "\xFE\xFF";
    default:
      return {};
  }
}

// Goes by the mark alone: UTF-8 text without one counts as Shift_JIS, so appending to it as UTF-8
// is refused as a mismatch.
TextFileEncoding EncodingOfBytes(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return kTextUtf8;
  if (bytes.starts_with("\xFF\xFE")) return kTextUtf16LE;
  if (bytes.starts_with("\xFE\xFF")) return kTextUtf16BE;
  return kTextShiftJis;
}

bool ReadWhosWhoFileBytes(const std::filesystem::path& path, uintmax_t limit, std::string& bytes, bool& tooLarge) {
  // A file the user names: a link to it is followed, but a pipe or device
  // in its place is refused without waiting for its other end.
  if (ReadRegularFileWhole(path, bytes, limit, true)) return true;
  // errno has to be read right after the failed read, before another call can change it.
  tooLarge = errno == EFBIG;
  return false;
}

// The field up to the next TAB (or the end); moves the cursor behind it.
std::u16string_view NextWhosWhoField(std::u16string_view& rest) {
  // Without a TAB, substr(0, npos) returns all that is left and the cursor becomes empty, so
  // further calls give empty fields: a line of A, TAB, B gives A, B and an empty third field.
  const size_t tab = rest.find(u'\t');
  const std::u16string_view field = rest.substr(0, tab);
  rest = tab == std::u16string_view::npos ? std::u16string_view() : rest.substr(tab + 1);
  return field;
}

}  // namespace

std::u16string WhosWhoExportLine(const CWhosWhoData& entry, int format) {
  const std::u16string group = WhosWhoExportValue(entry.Group());
  const std::u16string name = WhosWhoExportValue(entry.Name());
  const std::u16string address = WhosWhoExportValue(entry.address);
  switch (format) {
    case kWhosWhoNameAddress:
      return name + u"\t" + address;
    case kWhosWhoAddressName:
      return address + u"\t" + name;
    default:
      return group + u"\t" + name + u"\t" + address;
  }
}

std::string WhosWhoExportBytes(const std::vector<const CWhosWhoData*>& entries, int format,
                               TextFileEncoding encoding, bool mark) {
  std::u16string text;
  for (const CWhosWhoData* entry : entries) text += WhosWhoExportLine(*entry, format) + u"\r\n";
  std::string bytes = mark ? std::string(WhosWhoEncodingMark(encoding)) : std::string();
  return bytes + EncodeWhosWhoText(text, encoding);
}

bool WhosWhoExportTargetHasText(const std::filesystem::path& path) {
  std::error_code ec;
  // !ec must come last: when file_size fails it returns the largest uintmax_t, which would pass
  // the > 0 test. A missing path, a directory or an error gives false.
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

Outcome ExportWhosWhoFile(const std::filesystem::path& path, const std::vector<const CWhosWhoData*>& entries,
                          int format, TextFileEncoding encoding, bool append) {
  std::string bytes;
  if (append && WhosWhoExportTargetHasText(path)) {
    std::string old;
    bool tooLarge = false;
    if (!ReadWhosWhoFileBytes(path, UINTMAX_MAX, old, tooLarge)) return Failure{{}, std::u16string(kCannotOpenMessage)};
    // Compared before anything is written, since a file in two encodings could not be decoded as
    // one.
    if (EncodingOfBytes(old) != encoding) return Failure{{}, std::u16string(kEncodingMismatchMessage)};
    // An end-of-file mark would hide what follows it from older readers.
    if ((encoding == kTextShiftJis || encoding == kTextUtf8) && !old.empty() && old.back() == '\x1A') old.pop_back();
    // The old bytes still hold their own mark, so none is added in the middle of the file.
    bytes = std::move(old) + WhosWhoExportBytes(entries, format, encoding, false);
  } else {
    bytes = WhosWhoExportBytes(entries, format, encoding, true);
  }
  if (!ReplaceFileSafely(path, bytes)) return Failure{{}, std::u16string(kCannotOpenMessage)};
  return {};
}

bool ParseWhosWhoImportText(std::u16string_view text, int format, size_t maxEntries,
                            std::vector<std::unique_ptr<CWhosWhoData>>& entries) {
  entries.clear();
  size_t start = 0;
  // The <= lets an empty last line through once, as after a closing CR LF; having no address, it
  // is dropped. After the last line start is past size and the loop ends.
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    std::u16string_view rest = text.substr(start, end - start);
    // CR LF counts as one line end, and a lone CR or LF does too.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
    const std::u16string_view first = NextWhosWhoField(rest);
    const std::u16string_view second = NextWhosWhoField(rest);
    const std::u16string_view third = NextWhosWhoField(rest);
    std::u16string_view group, name, address;
    switch (format) {
      case kWhosWhoNameAddress:
        name = first;
        address = second;
        break;
      case kWhosWhoAddressName:
        address = first;
        name = second;
        break;
      default:
        group = first;
        name = second;
        address = third;
        break;
    }
    if (address.empty()) continue;
    if (group == kNoGroupText) group = {};
    // Tested before adding, so exactly maxEntries entries pass and the next line with an address
    // fails the whole text. Lines without an address do not count.
    if (entries.size() == maxEntries) {
      entries.clear();
      return false;
    }
    entries.push_back(std::make_unique<CWhosWhoData>(group, name, address));
  }
  return true;
}

Outcome ReadWhosWhoImportFile(const std::filesystem::path& path, int format,
                              std::vector<std::unique_ptr<CWhosWhoData>>& entries) {
  entries.clear();
  std::string bytes;
  bool tooLarge = false;
  if (!ReadWhosWhoFileBytes(path, kMaxImportFileBytes, bytes, tooLarge)) {
    if (tooLarge) return Failure{path, u" ファイルが大きすぎるため取り込めません。"};
    return Failure{{}, std::u16string(kCannotOpenMessage)};
  }
  if (!ParseWhosWhoImportText(DecodeTextBuffer(bytes), format, kMaxImportEntries, entries)) {
    return Failure{path, u" 取り込むアドレスが多すぎます。一度に取り込めるのは" +
                             Utf8ToUtf16(std::to_string(kMaxImportEntries)) + u"件までです。"};
  }
  if (entries.empty()) return Failure{{}, std::u16string(kImportNothingMessage)};
  return {};
}

size_t MergeWhosWhoImport(CWhosWhoList& list, std::vector<std::unique_ptr<CWhosWhoData>> entries) {
  list.ClearMarks();
  const auto sameEntry = [](const CWhosWhoData* a, const CWhosWhoData* b) {
    return CWhosWhoData::CompareInOrder(*a, *b, 0) < 0;
  };
  // Group, name and address in turn: equal under this order is the same
  // person, so each new entry is matched in logarithmic time.
  std::set<CWhosWhoData*, decltype(sameEntry)> known(sameEntry);
  // The set borrows raw pointers; the list keeps ownership of the entries.
  for (const auto& entry : list.Entries()) known.insert(entry.get());
  size_t added = 0;
  for (std::unique_ptr<CWhosWhoData>& entry : entries) {
    const auto found = known.find(entry.get());
    if (found != known.end()) {
      (*found)->marked = true;
      continue;
    }
    CWhosWhoData& appended = list.AddEntry(std::move(entry));
    appended.marked = true;
    // New entries join the set too, so a line repeated within the import is added once and
    // afterwards marks that entry again.
    known.insert(&appended);
    ++added;
  }
  return added;
}

}  // namespace taruvo
