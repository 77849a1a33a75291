// Saving many attachments of a decoded mail at once.
#include "codec/decode/CMailTextDecoder.h"

#include "codec/textfile/SiblingWriteBatch.h"

namespace taruvo {

std::vector<bool> CMailTextDecoder::SaveParts(CXXFile& text, uint64_t base, const std::vector<PartTarget>& targets) {
  std::vector<bool> saved(targets.size(), false);
  std::vector<size_t> waiting;  // the targets whose files wait in the batch
  {
    SiblingWriteBatch batch;
    m_saveBatch = &batch;
    struct Detach {
      SiblingWriteBatch*& batch;
      ~Detach() { batch = nullptr; }
    } detach{m_saveBatch};
    for (size_t i = 0; i < targets.size(); ++i) {
      const size_t before = m_batchWrites;
      saved[i] = SavePart(text, base, targets[i].index, targets[i].target);
      if (m_batchWrites != before) waiting.push_back(i);
    }
    std::vector<Failure> failures;
    const std::vector<bool> placed = batch.Commit(failures);
    for (size_t k = 0; k < waiting.size(); ++k) {
      if (!placed[k]) saved[waiting[k]] = false;
    }
    for (Failure& failure : failures) RecordFailure(std::move(failure));
  }
  return saved;
}

SiblingWriteResult CMailTextDecoder::WriteSavedFile(const std::filesystem::path& target,
                                                    const std::function<bool(CXXFile&)>& write, Failure& failure) {
  if (m_saveBatch == nullptr) return WriteThroughSibling(target, write, failure);
  const SiblingWriteResult written = m_saveBatch->Write(target, write, failure);
  if (written == SiblingWriteResult::Replaced) ++m_batchWrites;
  return written;
}

}  // namespace taruvo
