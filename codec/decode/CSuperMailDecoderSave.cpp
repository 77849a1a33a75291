// Saving one attachment of a decoded mail into a file of the user's choice.
#include <cassert>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/textfile/SiblingFileWrite.h"

namespace taruvo {

bool CSuperMailDecoder::SavePart(CXXFile& text, uint64_t base, uint32_t index, const std::filesystem::path& target) {
  assert(index < m_mail->attachmentIndex.size());
  if (index >= m_mail->attachmentIndex.size()) return false;
  // The part goes into a new file beside the target, which takes the
  // target's name once the whole part decoded soundly, or at once when no
  // file had the name (WriteSavedFile).
  const CSMDPartInfo& part = *m_mail->parts[m_mail->attachmentIndex[index]];
  const TransferDecoding decoding = SelectTransferDecoding(part);
  bool ok = false;
  Failure failure;
  const SiblingWriteResult written = WriteSavedFile(
      target,
      [&](CXXFile& file) {
        ok = DecodeTransferToFile(decoding, part.keepsFinalLineBreak != 0, text, base + part.ContentStart(),
                                  base + std::max(part.End(), part.ContentStart()), file);
        // A malformed quoted-printable escape is written as it stands: the
        // file is whole even though the decoder reports it.
        return ok || decoding == TransferDecoding::QuotedPrintable;
      },
      failure);
  if (written == SiblingWriteResult::Failed) Report(failure.path, failure.text);
  return written == SiblingWriteResult::Replaced && ok;
}

}  // namespace taruvo
