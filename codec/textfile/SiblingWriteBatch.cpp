// Files written beside their targets and put in place as one batch.
#include "codec/textfile/SiblingWriteBatch.h"

#include <cstdio>
#include <set>

#include "platform/files/RemoveQuietly.h"

namespace taruvo {

SiblingWriteBatch::~SiblingWriteBatch() {
  for (const Waiting& waiting : m_waiting) RemoveQuietly(waiting.temporary);
}

SiblingWriteResult SiblingWriteBatch::Write(const std::filesystem::path& target,
                                            const std::function<bool(CXXFile&)>& write, Failure& failure) {
  const std::filesystem::path folder = target.parent_path();
  m_flushes.try_emplace(folder, folder);
  SiblingClaim& claim = m_claims.try_emplace(folder, folder, SiblingKind::Save).first->second;
  std::filesystem::path temporary;
  const SiblingWriteResult result = WriteSiblingFile(target, write, SiblingSync::Later, claim, temporary, failure);
  if (result == SiblingWriteResult::Replaced) m_waiting.push_back({std::move(temporary), target});
  return result;
}

std::vector<bool> SiblingWriteBatch::Commit(std::vector<Failure>& failures) {
  std::vector<Waiting> waiting = std::move(m_waiting);
  m_waiting.clear();
  std::vector<bool> placed(waiting.size(), false);
  if (waiting.empty()) {
    m_claims.clear();
    return placed;
  }
  // Every sibling's bytes on disk before any of them replaces a target.
  std::set<std::filesystem::path> folders;
  for (const Waiting& file : waiting) folders.insert(file.target.parent_path());
  bool durable = true;
  for (const std::filesystem::path& folder : folders) {
    CountSiblingSync();
    durable = m_flushes.at(folder).Flush() && durable;
  }
  if (!durable) {
    for (const Waiting& file : waiting) {
      RemoveQuietly(file.temporary);
      failures.push_back(Failure{file.target, kSiblingCannotReadWrite});
    }
    m_claims.clear();
    return placed;
  }
  for (size_t i = 0; i < waiting.size(); ++i) {
    if (std::rename(waiting[i].temporary.c_str(), waiting[i].target.c_str()) != 0) {
      RemoveQuietly(waiting[i].temporary);
      failures.push_back(Failure{waiting[i].target, kSiblingCannotCreate});
      continue;
    }
    placed[i] = true;
  }
  // No file waits any more: the claims go.
  m_claims.clear();
  // The new names last as long as the bytes they name.
  for (const std::filesystem::path& folder : folders) {
    CountSiblingSync();
    (void)SyncFolder(folder);  // the files are in place; a folder that cannot sync changes nothing for the user
  }
  return placed;
}

}  // namespace taruvo
