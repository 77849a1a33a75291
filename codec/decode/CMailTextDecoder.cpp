// Saving many attachments of a decoded mail at once.
#include "codec/decode/CMailTextDecoder.h"

#include <sys/stat.h>

#include <cerrno>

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

namespace {

// Nothing at all under the name, not even a dangling link.
bool IsFreeName(const std::filesystem::path& target) {
  struct stat info {};
  return ::lstat(target.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

SiblingWriteResult CMailTextDecoder::WriteSavedFile(const std::filesystem::path& target,
                                                    const std::function<bool(CXXFile&)>& write, Failure& failure) {
  // A part that fails to decode must not destroy a file already there, so
  // it goes beside the target and replaces it only when whole. With no file
  // to protect, what was decoded is worth more than nothing: it is kept
  // under the target's name, as far as it was decoded.
  const bool freeName = IsFreeName(target);
  bool whole = false;
  const auto keep = [&](CXXFile& file) {
    whole = write(file);
    return whole || freeName;
  };
  SiblingWriteResult written = SiblingWriteResult::Failed;
  if (m_saveBatch == nullptr) {
    written = WriteThroughSibling(target, keep, failure);
  } else {
    written = m_saveBatch->Write(target, keep, failure);
    if (written == SiblingWriteResult::Replaced) ++m_batchWrites;
  }
  return written == SiblingWriteResult::Replaced && !whole ? SiblingWriteResult::Kept : written;
}

}  // namespace taruvo
