// Joining a complete fragment set: the pieces' bodies concatenated in order
// are the enclosed mail, whose header is merged with the first piece's.
#include <algorithm>
#include <cerrno>
#include <optional>

#include "codec/fragment/CFragmentManager.h"
#include "codec/fragment/FragmentHeaders.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/HeaderSafety.h"
#include "codec/header/InternalHeaderLines.h"
#include "codec/outgoing/MessageId.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

constexpr char16_t kCannotCreate[] = u" ファイルを作れません。";
constexpr char16_t kCannotRead[] = u" ファイルが開けません。";
constexpr char16_t kCannotWrite[] = u" ファイルの読み書きに失敗しました。";

// Appends the body of every piece to the work file; keeps the first piece's
// header. False when a piece cannot be read or is not of this set.
bool CollectPieceBodies(const std::filesystem::path& folder, uint32_t setNumber, int32_t total,
                        std::string_view pid, CXXFile& work, HeaderLines& outer, std::optional<Failure>& failure) {
  CopyBuffer copier(kCopyChunk);
  for (int32_t n = 1; n <= total; ++n) {
    const std::filesystem::path path = folder / CFragmentManager::MakeFileName(setNumber, n);
    CXXFile piece(kFileBlockSize);
    if (!piece.Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite)) {
      failure = Failure{path, kCannotRead};
      return false;
    }
    HeaderLines lines;
    ReadHeaderBlock(piece, 0, lines);
    CMailHeaderInfo header;
    ReadPieceFields(lines, header);
    if (header.partialId != pid) return false;
    if (n == 1) outer = std::move(lines);
    const uint64_t bodyStart = piece.GetPosition();
    const uint64_t length = piece.GetLength();
    if (length > bodyStart) copier.CopyStream(work, piece, bodyStart, length - bodyStart);
  }
  return true;
}

}  // namespace

FragmentResult CFragmentManager::JoinSet(uint32_t setNumber, std::u16string_view ownAddress,
                                         std::filesystem::path& joinedPath, std::string& identifier,
                                         std::vector<std::string>& chain) {
  auto found = std::find_if(m_sets.begin(), m_sets.end(), [&](const auto& s) { return s->setNumber == setNumber; });
  if (found == m_sets.end()) return FragmentResult::Failed;
  FMID_ITEM& set = **found;

  const std::filesystem::path workPath = SetFile(setNumber, kWorkPiece);
  const std::filesystem::path allPath = SetFile(setNumber, kJoinedPiece);
  HeaderLines merged;
  CXXFile all(kFileBlockSize);
  try {
    CXXFile work(kFileBlockSize);
    if (!work.Open(workPath, CFileMode::modeCreate | CFileMode::modeReadWrite)) {
      NoteFailure(workPath, kCannotCreate);
      return FragmentResult::Failed;
    }
    HeaderLines outer;
    std::optional<Failure> unread;
    if (!CollectPieceBodies(m_folder, setNumber, set.total, set.pid, work, outer, unread)) {
      if (unread) m_failures.push_back(std::move(*unread));
      return FragmentResult::Failed;
    }
    if (!all.Open(allPath, CFileMode::modeCreate | CFileMode::modeReadWrite)) {
      NoteFailure(allPath, kCannotCreate);
      return FragmentResult::Failed;
    }
    work.SeekToBegin();
    HeaderLines enclosed;
    ReadHeaderBlock(work, 0, enclosed);
    const uint64_t bodyStart = work.GetPosition();
    merged = MergeFragmentHeaders(outer, enclosed);
    for (const std::string& line : merged) {
      all.Write(line.data(), static_cast<uint32_t>(line.size()));
      all.Write("\r\n", 2);
    }
    all.Write("\r\n", 2);
    const uint64_t workLength = work.GetLength();
    if (workLength > bodyStart) CopyBuffer(kCopyChunk).CopyStream(all, work, bodyStart, workLength - bodyStart);
    work.Close();
    std::error_code ignored;
    std::filesystem::remove(workPath, ignored);
    // Written back now, so that a full disk shows here and not after the
    // set was marked as joined.
    if (!all.Flush()) throw CFileException(CFileException::genericException, EIO, allPath);
  } catch (const CFileException& e) {
    // A full disk or a read error while joining: nothing half-joined is
    // left, the pieces stay, and the join runs again when a piece comes.
    try {
      all.Close();
    } catch (const CFileException&) {
      // closed all the same
    }
    std::error_code ignored;
    std::filesystem::remove(workPath, ignored);
    std::filesystem::remove(allPath, ignored);
    NoteFailure(e.GetFileName(), kCannotWrite);
    return FragmentResult::Failed;
  }

  CMailHeaderInfo header;
  ReadPieceFields(merged, header);
  if (header.isPartial) {
    // The joined mail is itself a piece of a larger mail.
    std::filesystem::path innerPath;
    std::string innerId;
    chain.push_back(set.pid);
    const FragmentResult inner = AddPiece(all, 0, all.GetLength(), ownAddress, innerPath, innerId, chain);
    chain.pop_back();
    if (inner != FragmentResult::Taken) return inner;
    all.Close();
    for (size_t i = m_sets.size(); i-- > 0;) {
      if (m_sets[i]->setNumber == setNumber) DeleteSet(i);
    }
    joinedPath = innerPath;
    identifier = innerId;
    return FragmentResult::Taken;
  }

  if (set.mid.empty()) {
    MessageIdParts parts;
    const std::u16string sender =
        header.from.empty() ? std::u16string() : WithoutControlCharacters(header.from.front().address);
    MakeMessageIdParts(parts, sender, u"Taruvo", "", WideFromPath(m_dataFolder));
    set.mid = FormatMessageId(parts, 0);
  }
  set.completed = true;
  all.Close();
  (void)WriteIndexFile(set);
  joinedPath = allPath;
  identifier = set.mid;
  return FragmentResult::Taken;
}

}  // namespace taruvo
