// Writing the selected articles of a mailbox to files: all of them into one
// text file (in Shift_JIS, UTF-8, UTF-16LE or UTF-16BE; new, overwritten or
// appended), or each MIME mail as an EML file of its own named by a prefix
// and a seven-digit number. Every write is checked: a failure is reported
// with the file's name, and what it left is taken back (a new file
// removed, an overwrite never touching the old file until the new one is
// whole, an append cut back to where it began).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "foundation/files/BomText.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CMailArticleData;
struct MAILADDATA;

inline constexpr char16_t kOutputDone[] = u"出力が完了しました。";
inline constexpr char16_t kOutputStopped[] = u"処理を中止しました。";
inline constexpr char16_t kCannotWriteOutput[] = u"出力ファイルに書き込めません。";
inline constexpr char16_t kCannotOpenOutput[] = u"ファイルがオープンできません。";
inline constexpr char16_t kCannotOpenLog[] = u"テキストファイルを開けません。";
inline constexpr char16_t kEncodingMismatch[] =
    u"指定された文字コードが既存のファイルの形式と異なるため追加できません。";

// What to do with an existing file of non-zero length.
enum class ExistingOutput { Cancel, Overwrite, Append };

struct TextOutputRequest {
  uint32_t format = 0;  // 0 the readable text, 1 the mail as received, 2 the stored article
  TextFileEncoding encoding = kTextUtf16LE;  // for format 0
  std::filesystem::path path;
};

// Writes the records (in the order given) of store into one text file.
// askExisting is asked when the file exists with content. A cancel is a
// silent failure (no text); a refused target, an encoding mismatch on
// append and every failed write are failures with their message.
[[nodiscard]] Outcome OutputText(CMailArticleData& store, std::span<MAILADDATA* const> records,
                                 const TextOutputRequest& request, const std::filesystem::path& dataFolder,
                                 const std::function<ExistingOutput()>& askExisting);

// Whether asking a file for its access list ("system.posix_acl_access")
// failing with error says it has none: ENODATA (none set), or ENOTSUP (a
// file system that keeps none: vfat, exFAT, NTFS through FUSE, an ext4
// mounted noacl, many FUSE and NFS mounts). Only such a file is replaced
// whole by an overwrite; any other error says nothing of the file.
bool NoAccessListError(int error);

// The EML output job, shared with the EML wizard.
struct EMLOUTPUTJOB {
  uint32_t nonMimeCount = 0;
  uint32_t mimeCount = 0;
  uint32_t go = 0;
  std::filesystem::path folder;
  std::u16string prefix;
  uint32_t nextNumber = 1;
  uint32_t writtenCount = 0;
  uint32_t cancel = 0;
};
inline constexpr uint32_t kLastEmlNumber = 9999999;

// prefix + "%07d" + ".eml".
std::u16string MakeEmlFileName(const EMLOUTPUTJOB& job, uint32_t number);
std::filesystem::path MakeEmlFilePath(const EMLOUTPUTJOB& job, uint32_t number);
// The first number after every "prefix" + seven digits + ".eml" file in
// the folder (1 when there is none); 0 when none is left below 9999999.
uint32_t FirstFreeEmlNumber(const std::filesystem::path& folder, std::u16string_view prefix);
// Whether a prefix makes names that stay in the output folder (no "/",
// NUL or other control character, not "." or "..", at most 200 bytes).
bool IsUsableEmlPrefix(std::u16string_view prefix);
// Counts the MIME mails and the others among the records into the job.
void CountEmlArticles(std::span<MAILADDATA* const> records, EMLOUTPUTJOB& job);

// Writes every MIME mail of the records (in the order given) as a new file
// (created exclusively: a file that appeared at the next number moves the
// mail on to the next free one) through the job's numbering; afterEach runs
// after every file written (the window lets events run there) and the loop
// ends when the job's cancel flag is then set. A file that cannot be made
// or written ends the loop with its failure, which says how many files were
// written before it; a partial file is removed. A text log that cannot be
// opened writes nothing and fails without a message of its own.
[[nodiscard]] Outcome OutputEml(CMailArticleData& store, std::span<MAILADDATA* const> records, EMLOUTPUTJOB& job,
                                const std::function<void()>& afterEach);

}  // namespace taruvo
