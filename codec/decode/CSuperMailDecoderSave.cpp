// Saving one attachment of a decoded mail into a file of the user's choice.
#include <cassert>
#include <cerrno>
#include <cstdio>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/textfile/CXXExclusiveFile.h"
#include "platform/FileErrors.h"
#include "platform/RemoveQuietly.h"

namespace taruvo {

namespace {

constexpr int kNameAttempts = 16;
constexpr char16_t kCannotCreate[] = u" ファイルが作れません。";
constexpr char16_t kCannotReadWrite[] = u" ファイルの読み書きに失敗しました。";

}  // namespace

bool CSuperMailDecoder::SavePart(CXXFile& text, uint64_t base, uint32_t index, const std::filesystem::path& target) {
  assert(index < m_mail->attachmentIndex.size());
  if (index >= m_mail->attachmentIndex.size()) return false;
  // The part goes into a new file beside the target, which takes the
  // target's name only once the whole part decoded soundly.
  CXXExclusiveFile file;
  std::filesystem::path temporary;
  bool opened = false;
  for (int attempt = 0; attempt < kNameAttempts && !opened; ++attempt) {
    temporary = TemporarySiblingPath(target);
    opened = file.Open(temporary);
    if (!opened && file.LastError() != EEXIST) break;
  }
  if (!opened) {
    Report(target, kCannotCreate);
    return false;
  }

  const CSMDPartInfo& part = *m_mail->parts[m_mail->attachmentIndex[index]];
  const TransferDecoding decoding = SelectTransferDecoding(part);
  bool ok = false;
  bool complete = false;
  try {
    ok = DecodeTransferToFile(decoding, part.keepsFinalLineBreak != 0, text, base + part.ContentStart(),
                              base + std::max(part.End(), part.ContentStart()), file);
    // A malformed quoted-printable escape is written as it stands: the file
    // is whole even though the decoder reports it.
    complete = ok || decoding == TransferDecoding::QuotedPrintable;
    complete = file.Flush() && complete;
    file.Close();
  } catch (const CFileException& error) {
    try {
      file.Close();
    } catch (const CFileException&) {
      // Already failing; the partial file goes below.
    }
    RemoveQuietly(temporary);
    Report(error.GetFileName().empty() ? target : error.GetFileName(), kCannotReadWrite);
    return false;
  }
  if (!complete) {
    RemoveQuietly(temporary);
    return false;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    RemoveQuietly(temporary);
    Report(target, kCannotCreate);
    return false;
  }
  return ok;
}

}  // namespace taruvo
