// The search block and its spill file.
#include "codec/decode/CAMBForSearch.h"

#include <algorithm>
#include <utility>

#include "codec/decode/DecoderTempFiles.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

// Collects text in one memory block and moves it to a temporary file each time the block reaches
// kSpillUnits. Appends go to the wide or the byte block, as the constructor chose, and then call
// SpillIfFull, which flushes and starts a new block. GetSpillFile writes out the rest and closes
// the block to further text; text that never spilled is read with GetText or GetTextA. A spill
// failure is remembered, so that readers can tell incomplete text.
CAMBForSearch::CAMBForSearch(bool wide) : m_wide(wide) { StartBlock(); }

// A block starts small and grows as text comes: most blocks hold a header
// or a short mail, and one made with room for a whole step was a fresh
// mapping of memory (and its release) for every rule matched against every
// mail's header. A block that is filled once grows in whole steps.
void CAMBForSearch::StartBlock() {
  const size_t room = m_spilled == 0 ? kFirstUnits : kGrowUnits;
  if (m_wide) {
    m_wideBlock.emplace();
    m_wideBlock->reserve(room);
  } else {
    m_byteBlock.emplace();
    m_byteBlock->reserve(room);
  }
}

CAMBForSearch::~CAMBForSearch() {
  if (m_spillFile) {
    // An exception leaving a destructor would end the program, so a failing close is swallowed
    // here.
    try {
      m_spillFile->Close();
    } catch (const CFileException&) {
      // The file is deleted below anyway.
    }
    m_spillFile.reset();
  }
  if (!m_spillPath.empty()) {
    std::error_code ignored;
    std::filesystem::remove(m_spillPath, ignored);
  }
}

void CAMBForSearch::AppendString(std::u16string_view text) {
  if (m_closed || !m_wide) return;
  m_wideBlock->append(UpToNul(text));
  SpillIfFull();
}

void CAMBForSearch::AppendChars(const char16_t* text, size_t count) {
  if (m_closed || !m_wide) return;
  // Only the units added by this call are searched for NULs, which keeps many small appends from
  // rescanning the block.
  const size_t at = m_wideBlock->size();
  m_wideBlock->append(text, count);
  std::replace(m_wideBlock->begin() + static_cast<ptrdiff_t>(at), m_wideBlock->end(), u'\0', u' ');
  SpillIfFull();
}

void CAMBForSearch::AppendChar(char16_t unit) { AppendChars(&unit, 1); }

void CAMBForSearch::AppendBytes(const char* bytes, size_t count) {
  if (m_closed || m_wide) return;
  const size_t at = m_byteBlock->size();
  m_byteBlock->append(bytes, count);
  std::replace(m_byteBlock->begin() + static_cast<ptrdiff_t>(at), m_byteBlock->end(), '\0', ' ');
  SpillIfFull();
}

size_t CAMBForSearch::UnitsInMemory() const {
  return m_wide ? (m_wideBlock ? m_wideBlock->size() : 0) : (m_byteBlock ? m_byteBlock->size() : 0);
}

uint64_t CAMBForSearch::GetLength() const { return UnitsInMemory() + (m_wide ? m_spilled / 2 : m_spilled); }

void CAMBForSearch::SpillIfFull() {
  if (UnitsInMemory() < kSpillUnits) return;
  // Flush leaves no block at all, so a new one must exist before the next append dereferences it.
  Flush();
  StartBlock();
}

void CAMBForSearch::Flush() {
  const size_t bytes = m_wide ? (m_wideBlock ? m_wideBlock->size() * 2 : 0) : (m_byteBlock ? m_byteBlock->size() : 0);
  if (bytes > 0) {
    // m_spilled is zero only before the first flush, so the file is opened once and a failure is
    // not retried.
    if (m_spilled == 0 && !SpillFailed()) OpenSpillFile();
    if (m_spillFile) {
      WriteSpill(m_wide ? static_cast<const void*>(m_wideBlock->data()) : m_byteBlock->data(), bytes);
    }
    // Counted even when nothing could be written: GetLength stays the length of all text received,
    // and GetSpillFile knows the text in memory is not the whole.
    m_spilled += bytes;
  }
  m_wideBlock.reset();
  m_byteBlock.reset();
}

void CAMBForSearch::OpenSpillFile() {
  const std::optional<std::filesystem::path> path = CreateDecoderTempFile("AFS");
  if (path) {
    auto file = std::make_unique<CXXFile>(kFileBlockSize);
    if (file->Open(*path, CFileMode::modeReadWrite | CFileMode::shareExclusive)) {
      m_spillPath = *path;
      m_spillFile = std::move(file);
      return;
    }
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
  }
  Fail(DecoderTempFolder() / "AFS");
}

void CAMBForSearch::WriteSpill(const void* data, size_t bytes) {
  try {
    // Blocks hold at most a little over kSpillUnits units, far below 4 GiB.
    m_spillFile->Write(data, static_cast<uint32_t>(bytes));
  } catch (const CFileException&) {
    // Without the file later flushes just drop their text; the path stays, so that the destructor
    // still deletes what was made.
    m_spillFile.reset();
    Fail(m_spillPath);
  }
}

void CAMBForSearch::Fail(const std::filesystem::path& path) {
  if (!m_spillFailure) m_spillFailure = Failure{path, u" 一時ファイルを作れません"};
}

void CAMBForSearch::KeepFailures(std::vector<Failure> failures) {
  for (Failure& failure : failures) m_failures.push_back(std::move(failure));
}

std::vector<Failure> CAMBForSearch::TakeFailures() {
  std::vector<Failure> taken;
  // The failure itself stays set after it is taken, because SpillFailed must go on answering true;
  // the flag alone keeps it from being handed over twice.
  if (m_spillFailure && !m_spillFailureTaken) {
    taken.push_back(*m_spillFailure);
    m_spillFailureTaken = true;
  }
  for (Failure& failure : m_failures) taken.push_back(std::move(failure));
  m_failures.clear();
  return taken;
}

CXXFile* CAMBForSearch::GetSpillFile() {
  if (m_spilled == 0 || SpillFailed()) return nullptr;
  if (!m_closed) {
    Flush();
    m_closed = true;
  }
  // The flush just above may itself have failed and dropped the file.
  if (!m_spillFile) return nullptr;
  m_spillFile->SeekToBegin();
  return m_spillFile.get();
}

std::u16string CAMBForSearch::GetText() const { return m_wideBlock ? *m_wideBlock : std::u16string(); }

std::string CAMBForSearch::GetTextA() const { return m_byteBlock ? *m_byteBlock : std::string(); }

}  // namespace taruvo
