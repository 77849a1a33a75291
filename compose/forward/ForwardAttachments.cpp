// Writing a forwarded mail's parts, or the whole mail, into the draft's
// forward folder with their records.
#include "compose/forward/ForwardAttachments.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "codec/decode/AFI.h"
#include "codec/decode/CMailTextDecoder.h"
#include "codec/region/StoreFormView.h"
#include "compose/forward/CFwdAttachedFileData.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Rebuilds a draft's forward folder from a stored mail, and can tell beforehand what forwarding in
// parts would change. BuildForwardAttachments clears the old folder, opens and checks the source,
// then either copies the mail to one file or has the decoder save its parts, writing a record
// beside each file. Decoding must come before the part count, part details and saving, since these
// come from the decoder's state. CheckForwardDistortion takes the same open, check and decode path
// but writes nothing.
constexpr uint32_t kForwardCopyChunk = 32768;

bool IsPlainForwardExtension(std::u16string_view extension) {
  // The size test comes first, so front() is not called on an empty view, and a lone dot is
  // refused as well.
  if (extension.size() < 2 || extension.size() > 17 || extension.front() != u'.') return false;
  return std::all_of(extension.begin() + 1, extension.end(), [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-';
  });
}

std::u16string ForwardNumber(uint32_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// Either kind comes back as a CXXFile that the caller owns, so the offset arithmetic and reading
// that follow need not know which one it is.
std::unique_ptr<CXXFile> OpenForwardLog(const ForwardSource& source) {
  if (source.mailFile) {
    auto view = std::make_unique<StoreFormView>();
    if (!view->OpenMailFile(source.logPath)) return nullptr;
    return view;
  }
  auto log = std::make_unique<CXXFile>(kForwardCopyChunk);
  if (!log->Open(source.logPath, CFileMode::modeRead | CFileMode::shareDenyNone, source.scrambled)) return nullptr;
  return log;
}

Outcome CheckForwardSource(const ForwardSource& source, CXXFile& log) {
  // Callers run this before computing length - internalHeaderLength. With a length of 200 and an
  // internal header of 300, that unsigned difference would wrap to a huge count.
  if (!source.valid || source.internalHeaderLength > source.length ||
      source.offset + source.length > log.GetLength()) {
    return Failure{source.logPath, u" インデックスが壊れているため転送できません。"};
  }
  return {};
}

bool IsForwardFolderEntry(std::u16string_view name) {
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= u'0' && name[digits] <= u'9') ++digits;
  if (digits >= name.size() || (name[digits] != u'$' && name[digits] != u'_')) return false;
  // Reached only when name[digits] exists, so a name ending at the sign is accepted before the
  // next character is looked at: "1$" and "2_.dat" pass, "2$x" does not.
  return digits + 1 == name.size() || name[digits + 1] == u'.';
}

std::filesystem::path ForwardFolderOf(const std::filesystem::path& draft) {
  std::u16string text = WideFromPath(draft);
  // Cuts four UTF-16 units whatever they are: "UPLOAD/a.txt" becomes "UPLOAD/a". A shorter path is
  // kept whole.
  if (text.size() >= 4) text.resize(text.size() - 4);
  return PathFromWide(text);
}

void DeleteForwardFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // is_directory follows links, so the link test is needed first; otherwise matching files in the
  // folder a link points to would be deleted.
  if (std::filesystem::is_symlink(folder, error) || !std::filesystem::is_directory(folder, error)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Links inside the folder are taken too, since remove deletes the link itself and not its
    // target. Subfolders are passed over, and they keep the folder from being removed below.
    if (!entry.is_regular_file(error) && !entry.is_symlink(error)) continue;
    if (!IsForwardFolderEntry(WideFromPath(entry.path().filename()))) continue;
    std::filesystem::remove(entry.path(), error);
  }
  if (std::filesystem::is_empty(folder, error)) std::filesystem::remove(folder, error);
}

std::u16string ForwardPartFileName(uint32_t number, std::u16string_view partName,
                                   std::u16string_view defaultExtension) {
  std::u16string_view extension;
  // Only the last dot counts: part 3 named "report.tar.gz" is stored as "3$.gz". A name without a
  // dot leaves the extension empty, which fails the plain test and falls back to the default.
  const size_t dot = partName.rfind(u'.');
  if (dot != std::u16string_view::npos) extension = partName.substr(dot);
  if (!IsPlainForwardExtension(extension)) extension = defaultExtension;
  if (!IsPlainForwardExtension(extension)) extension = u".bin";
  return ForwardNumber(number) + u"$" + std::u16string(extension);
}

Outcome BuildForwardAttachments(const std::filesystem::path& folder, const ForwardSource& source,
                                CMailTextDecoder* decoder, ForwardMode mode, const std::filesystem::path& upload,
                                std::vector<std::u16string>& out) {
  out.clear();
  // Clearing comes before creating, so that numbered parts and records of an earlier build do not
  // mix with the new ones.
  DeleteForwardFolder(folder);
  // A folder that cannot be made shows where it is needed: the whole mail's
  // file or a part cannot be written, and a mail without parts needs none.
  // A link at its name is refused, so that nothing is written where it
  // points.
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (std::filesystem::is_symlink(folder, error)) return Failure{folder, u" フォルダを作成できません。"};
  const std::unique_ptr<CXXFile> opened = OpenForwardLog(source);
  if (opened == nullptr) return Failure{source.logPath, u" テキストファイルを開けません。"};
  CXXFile& log = *opened;
  try {
    if (Outcome checked = CheckForwardSource(source, log); !checked) return checked;
    if (mode == ForwardMode::wholeMail) {
      const std::filesystem::path whole = folder / "1$.eml";
      CXXFile file(kForwardCopyChunk);
      if (!file.Open(whole, CFileMode::modeCreate | CFileMode::modeWrite)) {
        return Failure{whole, u" 出力ファイルを開けません。"};
      }
      // The copy starts behind the internal header: with a length of 1000 and an internal header
      // of 200, 800 bytes are written.
      log.Seek(static_cast<int64_t>(source.offset + source.internalHeaderLength), SeekOrigin::Begin);
      std::string buffer(kForwardCopyChunk, '\0');
      uint64_t left = source.length - source.internalHeaderLength;
      while (left > 0) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(left, kForwardCopyChunk));
        const uint32_t got = log.Read(buffer.data(), want);
        if (got == 0) break;
        file.Write(buffer.data(), got);
        left -= got;
      }
      file.Close();
      // storedName stays empty here, so the record announces no name. The result of saving it is
      // ignored: without a record the file is still listed in out.
      CFwdAttachedFileData record;
      record.type = "message";
      record.subtype = "rfc822";
      record.displayName = kWholeForwardName;
      (void)record.Save(whole, upload);
      out.push_back(WideFromPath(whole));
      return {};
    }
    if (decoder == nullptr ||
        !decoder->Decode(log, source.offset, source.internalHeaderLength,
                         source.length - source.internalHeaderLength, false, false, nullptr, 0, false, 0)) {
      return Failure{{}, u"添付ファイルを保存できません。"};
    }
    // Every part saved at once, made durable together rather than file by file.
    std::vector<CMailTextDecoder::PartTarget> saves;
    // saves is filled in part order, so saves[i] and saved[i] below belong to part i, while file
    // numbers start at 1. The number keeps targets apart: two parts both named "a.pdf" become
    // "1$.pdf" and "2$.pdf".
    for (uint32_t i = 0; i < decoder->GetAttachmentCount(); ++i) {
      AFI info;
      decoder->GetAttachmentInfo(i, info);
      saves.push_back({i, folder / PathFromWide(ForwardPartFileName(i + 1, info.name, info.extension))});
    }
    const std::vector<bool> saved = decoder->SaveParts(log, source.offset, saves);
    uint32_t unnamedFiles = 0, unnamedOthers = 0;
    for (uint32_t i = 0; i < decoder->GetAttachmentCount(); ++i) {
      AFI info;
      decoder->GetAttachmentInfo(i, info);
      const std::filesystem::path& file = saves[i].target;
      // The first unsaved part ends the build; out then still holds the parts before it.
      if (!saved[i]) return Failure{{}, u"添付ファイルを保存できません。"};
      CFwdAttachedFileData record;
      // Subtype and charset are taken over only together with a type; without one, all three stay
      // empty in the record.
      if (!info.type.empty()) {
        record.type = info.type;
        if (!info.subtype.empty()) record.subtype = info.subtype;
        if (!info.charset.empty()) record.charset = info.charset;
      }
      if (!info.name.empty()) {
        record.displayName = u"元メール:" + info.name;
        record.storedName = info.name;
      } else if (info.mailFlag == 0) {
        // The counter runs over unnamed parts of this kind only, not over all parts: if part 4 is
        // the first of them, its file is "4$…" but its name is "添付1" plus the extension.
        const std::u16string name = u"添付" + ForwardNumber(++unnamedFiles) + info.extension;
        record.displayName = u"元メール:" + name;
        record.storedName = name;
      } else {
        // Counted separately from the unnamed files above. Only the shown name is set, so the
        // builder is given an empty one.
        record.displayName = u"元メール:メール" + ForwardNumber(++unnamedOthers);
      }
      (void)record.Save(file, upload);
      out.push_back(WideFromPath(file));
    }
    return {};
  } catch (const CFileException& e) {
    return Failure{e.GetFileName(), u" テキストファイルを読めません。"};
  }
}

std::u16string ForwardDistortion::Text() const {
  std::u16string text;
  if (htmlBody) text += u"・元のメールにはhtml本文パートがありますが、転送すると添付ファイルになります。\r\n";
  if (alternatives) {
    text += u"・元のメールには択一表示のパートがありますが、転送すると択一にならずに全部表示されます。\r\n";
  }
  return text;
}

// Any failure returns both flags false, the same as a mail that forwards unchanged. No error is
// reported here; BuildForwardAttachments returns one when it meets the same failure.
ForwardDistortion CheckForwardDistortion(const ForwardSource& source, CMailTextDecoder* decoder) {
  ForwardDistortion d;
  if (decoder == nullptr) return d;
  const std::unique_ptr<CXXFile> opened = OpenForwardLog(source);
  if (opened == nullptr) return d;
  CXXFile& log = *opened;
  try {
    if (!CheckForwardSource(source, log)) return d;
    if (!decoder->Decode(log, source.offset, source.internalHeaderLength,
                         source.length - source.internalHeaderLength, false, false, nullptr, 0, false, 0)) {
      return d;
    }
  } catch (const CFileException&) {
    return d;
  }
  const uint32_t flags = decoder->GetHtmlFlags();
  d.htmlBody = (flags & HtmlFlags::kInlineHtml) != 0;
  d.alternatives = (flags & HtmlFlags::kNonMixedMultipart) != 0;
  return d;
}

}  // namespace taruvo
