// Text-file rewriting through the kanji filters or UTF-16, and the safe
// in-place replacement with its work and backup files.
#include "codec/textfile/TextFileConversion.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/filter/CDeJISHtmlFilter.h"
#include "codec/filter/CEUCtoShiftJIS.h"
#include "codec/filter/CJIStoShiftJIS.h"
#include "codec/filter/CNewLineFilter.h"
#include "codec/textfile/SiblingNames.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/files/FileRenames.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FolderSync.h"
#include "platform/files/RemoveQuietly.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

constexpr uint32_t kReadBlock = 32768;

constexpr char16_t kNoWorkNameMessage[] = u"作業ファイル名を生成できません。";
constexpr char16_t kDoneWithBackupMessage[] =
    u"変換が完了しました。元のファイルは次の名前で保存されています。\r\n\r\n";
constexpr char16_t kFailedMessage[] = u"ファイルを変換できませんでした。元のファイルは変更されていません。\r\n\r\n";

std::unique_ptr<CKanjiConversionFilter> ShiftJisFilterFor(int codePage) {
  switch (codePage) {
    case 932: return std::make_unique<CThroughFilter>();
    case 50220: case 50221: case 50222: return std::make_unique<CJIStoShiftJIS>();
    case 51932: return std::make_unique<CEUCtoShiftJIS>();
    default: return nullptr;
  }
}

void WriteView(CXXFile& output, std::string_view bytes) {
  if (!bytes.empty()) output.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void ConvertBytesToShiftJis(CXXFile& input, CXXFile& output, CKanjiConversionFilter& filter) {
  CNewLineFilter newLines;
  std::vector<char> block(kReadBlock);
  while (uint32_t got = input.Read(block.data(), kReadBlock)) {
    WriteView(output, newLines.Convert(filter.Convert(std::string_view(block.data(), got))));
  }
}

// Passes UTF-16 text through the line-end filter (which works on
// little-endian unit bytes) into the writer.
class UnicodeLineWriter {
 public:
  UnicodeLineWriter(CXXFile& output, TextFileEncoding encoding) : m_writer(output, encoding, true) {}
  void Write(std::u16string_view text) {
    const std::u16string units = ConvertUnitsToCrLf(m_newLines, text);
    if (!units.empty()) m_writer.Write(units);
  }

 private:
  BomTextWriter m_writer;
  CNewLineFilterUnicode m_newLines;
};

void ConvertThroughUnicode(CXXFile& input, CXXFile& output, int codePage, TextFileEncoding encoding) {
  UnicodeLineWriter writer(output, encoding);
  CCharSetStringToWideCharFilter filter(codePage, true, false);
  std::vector<char> block(kReadBlock);
  while (uint32_t got = input.Read(block.data(), kReadBlock)) {
    writer.Write(filter.Convert(std::string_view(block.data(), got)));
  }
  writer.Write(filter.Flush());
}

void ShowConversionFailure(UserPrompt& prompt, const std::filesystem::path& path) {
  prompt.Message(std::u16string(kFailedMessage) + Utf8ToUtf16(path.string()), UserPrompt::Kind::Error);
}

// Whether the file may be rewritten. A file marked read-only (no write
// permission for anyone) is the user's protection and is left alone even
// where the process could write it; so is one this process cannot open for
// writing or that another part of the program holds against writers (the
// probe open changes nothing).
bool MayRewrite(const std::filesystem::path& path) {
  using std::filesystem::perms;
  std::error_code error;
  const perms mode = std::filesystem::status(path, error).permissions();
  if (!error && (mode & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none) {
    return false;
  }
  FileHandle probe;
  return static_cast<bool>(probe.Open(path, FileHandle::Access::ReadWrite, FileHandle::kDenyNone,
                                      FileHandle::Creation::OpenExisting, true, true));
}

using StreamConversion = std::function<void(CXXFile& input, CXXFile& output)>;

enum class WorkResult { Written, NotCreated, Failed };

// Writes the converted text into work; on any file error after the work
// file was created, including a failed sync, the work file is removed.
WorkResult WriteWorkFile(CXXFile& input, const std::filesystem::path& work, const StreamConversion& convert) {
  CXXFile output(kFileBlockSize);
  if (!output.Open(work, CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::typeBinary)) {
    return WorkResult::NotCreated;
  }
  try {
    convert(input, output);
    const bool synced = output.Flush();
    output.Close();
    if (synced) return WorkResult::Written;
  } catch (const CFileException&) {
  }
  if (output.IsOpen()) {
    try {
      output.Close();
    } catch (const CFileException&) {
    }
  }
  RemoveQuietly(work);
  return WorkResult::Failed;
}

// The former file under the backup name while it also keeps its own name: a
// second link, or a copy where links are not possible.
bool MakeBackup(const std::filesystem::path& path, const std::filesystem::path& backup) {
  std::error_code error;
  std::filesystem::create_hard_link(path, backup, error);
  if (!error) return true;
  std::filesystem::copy_file(path, backup, error);
  if (!error) return true;
  RemoveQuietly(backup);
  return false;
}

}  // namespace

void ConvertTextStream(CXXFile& input, CXXFile& output, int codePage, TextFileEncoding encoding) {
  input.SeekToBegin();
  if (encoding == kTextShiftJis) {
    if (auto filter = ShiftJisFilterFor(codePage)) {
      ConvertBytesToShiftJis(input, output, *filter);
      return;
    }
  }
  ConvertThroughUnicode(input, output, codePage, encoding);
}

namespace {

// Converts path into a work file beside it and puts that in its place.
bool ReplaceFileByConversion(const std::filesystem::path& path, const StreamConversion& convert, bool keepBackup,
                             UserPrompt& prompt) {
  const std::filesystem::path work = MakeSiblingName(path, kWorkFileMarker);
  const std::filesystem::path backup = MakeSiblingName(path, kBackupFileMarker);
  if (work.empty() || backup.empty()) {
    prompt.Message(kNoWorkNameMessage, UserPrompt::Kind::Error);
    return false;
  }
  CXXFile input(kFileBlockSize);
  if (!MayRewrite(path) || !input.Open(path, CFileMode::modeRead | CFileMode::typeBinary | CFileMode::modeOutsideFile)) {
    prompt.Message(kFileCannotOpenMessage, UserPrompt::Kind::Error);
    return false;
  }
  WorkResult result = WorkResult::Failed;
  try {
    result = WriteWorkFile(input, work, convert);
    input.Close();
  } catch (const CFileException&) {
    RemoveQuietly(work);
    result = WorkResult::Failed;
  }
  if (result == WorkResult::NotCreated) {
    prompt.Message(kFileCannotOpenMessage, UserPrompt::Kind::Error);
    return false;
  }
  if (result == WorkResult::Failed) {
    ShowConversionFailure(prompt, path);
    return false;
  }
  std::error_code error;
  const auto permissions = std::filesystem::status(path, error).permissions();
  if (!error) std::filesystem::permissions(work, permissions, error);

  if (keepBackup && !MakeBackup(path, backup)) {
    RemoveQuietly(work);
    ShowConversionFailure(prompt, path);
    return false;
  }
  if (!ReplaceFileByRename(work, path)) {
    RemoveQuietly(work);
    if (keepBackup) RemoveQuietly(backup);
    ShowConversionFailure(prompt, path);
    return false;
  }
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  (void)SyncFolder(folder);  // the rename is done; a folder that cannot sync changes nothing for the user
  if (keepBackup) {
    const std::filesystem::path shown = std::filesystem::absolute(backup, error);
    prompt.Message(std::u16string(kDoneWithBackupMessage) + Utf8ToUtf16((error ? backup : shown).string()),
                   UserPrompt::Kind::Information);
  }
  return true;
}

void ConvertJisHtmlStream(CXXFile& input, CXXFile& output) {
  CJIStoShiftJIS toShiftJis;
  CDeJISHtmlFilter html;
  std::vector<char> block(kReadBlock);
  input.SeekToBegin();
  while (uint32_t got = input.Read(block.data(), kReadBlock)) {
    WriteView(output, html.Convert(toShiftJis.Convert(std::string_view(block.data(), got))));
  }
  WriteView(output, html.Convert({}));  // a tag still open at the end
}

}  // namespace

bool ConvertFileInPlace(const std::filesystem::path& path, int codePage, TextFileEncoding encoding, bool keepBackup,
                        UserPrompt& prompt) {
  return ReplaceFileByConversion(
      path, [&](CXXFile& input, CXXFile& output) { ConvertTextStream(input, output, codePage, encoding); },
      keepBackup, prompt);
}

bool ConvertJisHtmlFile(const std::filesystem::path& path, UserPrompt& prompt) {
  return ReplaceFileByConversion(path, ConvertJisHtmlStream, false, prompt);
}

}  // namespace taruvo
