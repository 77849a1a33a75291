// Reading the newest sound generation and committing both in a safe order.
#include "foundation/settings/GenerationFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/DamagedAside.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FolderSync.h"
#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

constexpr uint32_t kChunk = 32768;

GenerationIo g_realIo;
ProcessService<GenerationIo> g_io{g_realIo};

}  // namespace

std::unique_ptr<CXXFile> GenerationIo::NewFile() { return std::make_unique<CXXFile>(kFileBlockSize); }

bool GenerationIo::SyncFolder(const std::filesystem::path& folder) { return taruvo::SyncFolder(folder); }

GenerationIo& CurrentGenerationIo() { return g_io.Current(); }

GenerationIo* SetGenerationIo(GenerationIo* io) { return g_io.Install(io); }

std::filesystem::path GenerationPath(const std::filesystem::path& base, int generation) {
  std::filesystem::path path = base;
  path += std::to_string(generation);
  return path;
}

std::vector<std::filesystem::path> GenerationsNewestFirst(const std::filesystem::path& base) {
  struct Found {
    std::filesystem::path path;
    time_t seconds;
  };
  std::vector<Found> found;
  for (int generation : {1, 0}) {
    std::filesystem::path path = GenerationPath(base, generation);
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) found.push_back({std::move(path), status.st_mtim.tv_sec});
  }
  // Generation 1 was put first, so a stable sort keeps it first on a tie.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.seconds > b.seconds; });
  std::vector<std::filesystem::path> paths;
  for (Found& f : found) paths.push_back(std::move(f.path));
  return paths;
}

GenerationRead ReadGenerationFile(const std::filesystem::path& path, std::string& bytes, uint64_t maxBytes) {
  bytes.clear();
  std::unique_ptr<CXXFile> file = CurrentGenerationIo().NewFile();
  if (!file->Open(path, CFileMode::modeRead | CFileMode::modeRegularFile)) return GenerationRead::CannotOpen;
  // Refused before a byte is read: a sparse file costs nothing on disk but
  // would cost its whole length in memory.
  if (file->GetLength() > maxBytes) return GenerationRead::TooLarge;
  try {
    // Grows with what is really read, never with a length the file claims;
    // a file that grows while it is read is held to the same bound.
    std::string chunk(kFileBlockSize, '\0');
    for (;;) {
      const uint32_t got = file->Read(chunk.data(), kFileBlockSize);
      if (got == 0) break;
      if (bytes.size() + got > maxBytes) {
        bytes.clear();
        return GenerationRead::TooLarge;
      }
      bytes.append(chunk, 0, got);
    }
    file->Close();
  } catch (const CFileException&) {
    bytes.clear();
    return GenerationRead::Failed;
  } catch (const std::bad_alloc&) {
    std::string().swap(bytes);
    return GenerationRead::Failed;
  }
  return GenerationRead::Read;
}

namespace {

// Whether accept took bytes; running out of memory while parsing them
// (copies of a body near the bound) is a refusal like any other.
bool AcceptWithinMemory(const std::function<bool(std::string_view)>& accept, std::string_view bytes) {
  try {
    return accept(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

NewestGeneration LoadNewestGeneration(const std::filesystem::path& base,
                                      const std::function<bool(std::string_view)>& accept, uint64_t maxBytes,
                                      OddGenerations odd) {
  NewestGeneration result;
  if (odd == OddGenerations::MoveAside) result.movedAside = MoveAsideWhatIsNoFile(base);
  result.anyUnopened = !result.movedAside.empty();
  for (const std::filesystem::path& path : GenerationsNewestFirst(base)) {
    std::string bytes;
    const GenerationRead read = ReadGenerationFile(path, bytes, maxBytes);
    if (read == GenerationRead::CannotOpen) {
      result.anyUnopened = true;
      continue;
    }
    if (read == GenerationRead::Read && AcceptWithinMemory(accept, bytes)) {
      result.loaded = true;
      result.path = path;
      return result;
    }
    result.anyDamaged = true;
  }
  return result;
}

GenerationWrite WriteGenerationFile(const std::filesystem::path& path, std::string_view bytes) {
  GenerationIo& io = CurrentGenerationIo();
  std::unique_ptr<CXXFile> file = io.NewFile();
  if (!file->Open(path, CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::modeRegularFile)) {
    return GenerationWrite::NotOpened;
  }
  try {
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
      const size_t n = std::min<size_t>(kChunk, bytes.size() - at);
      file->Write(bytes.data() + at, static_cast<uint32_t>(n));
    }
    const bool synced = file->Flush();
    file->Close();
    if (!synced) return GenerationWrite::Failed;
  } catch (const CFileException&) {
    return GenerationWrite::Failed;
  }
  // A generation created just now exists for sure only once its folder is synced.
  return io.SyncFolder(path.parent_path()) ? GenerationWrite::Written : GenerationWrite::Failed;
}

namespace {

// The generation a commit must not touch until the other one is safely
// written: the newest sound one, else an existing one that cannot be read
// (its content is unknown); -1 when there is nothing to keep.
int GenerationToKeep(const std::filesystem::path& base, const std::function<bool(std::string_view)>& isSound) {
  int unreadable = -1;
  for (const std::filesystem::path& path : GenerationsNewestFirst(base)) {
    const int generation = path == GenerationPath(base, 0) ? 0 : 1;
    std::string bytes;
    const GenerationRead read = ReadGenerationFile(path, bytes);
    if (read == GenerationRead::Read && (!isSound || isSound(bytes))) return generation;
    if (read == GenerationRead::CannotOpen && unreadable < 0) unreadable = generation;
  }
  return unreadable;
}

}  // namespace

bool CommitGenerations(const std::filesystem::path& base, std::string_view bytes,
                       const std::function<void(const std::filesystem::path&)>& onFailure,
                       const std::function<bool(std::string_view)>& isSound) {
  const int keep = GenerationToKeep(base, isSound);
  const int first = keep == 0 ? 1 : 0;
  bool allWritten = true;
  for (int generation : {first, 1 - first}) {
    const std::filesystem::path path = GenerationPath(base, generation);
    if (WriteGenerationFile(path, bytes) == GenerationWrite::Written) continue;
    allWritten = false;
    onFailure(path);
    // The generation to keep may hold the only sound copy: it is touched
    // only once the other one is safely on disk.
    if (keep >= 0) break;
  }
  return allWritten;
}

bool AnyGenerationExists(const std::filesystem::path& base) {
  std::error_code ec;
  return std::filesystem::exists(GenerationPath(base, 0), ec) || std::filesystem::exists(GenerationPath(base, 1), ec);
}

namespace {

// Puts each existing generation of base aside (the name itself: a link in
// its place, not what it points to): what no regular file is, and a
// regular file past kMaxGenerationFileBytes, is moved; other files are
// copied (never with onlyOdd, which leaves regular files alone). Where each
// went.
std::vector<std::filesystem::path> PutGenerationsAside(const std::filesystem::path& base, bool onlyOdd) {
  namespace fs = std::filesystem;
  std::vector<fs::path> aside;
  for (int g = 0; g < 2; ++g) {
    const fs::path from = GenerationPath(base, g);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(from, ec);
    const bool regular = fs::is_regular_file(status);
    if (ec || !fs::exists(status) || (onlyOdd && regular)) continue;
    const fs::path to = FreeDamagedName(from);
    const uintmax_t size = regular ? fs::file_size(from, ec) : 0;
    if (!regular || (!ec && size > kMaxGenerationFileBytes)) {
      // Moved rather than copied: a copy of a file that size could fill the
      // disk, and what is no regular file can be neither copied nor written
      // over (left in place, it would be told as damage at every start).
      if (MoveAsideTo(from, to, regular)) aside.push_back(to);
      continue;
    }
    if (fs::copy_file(from, to, fs::copy_options::none, ec)) {
      fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
      aside.push_back(to);
    }
  }
  return aside;
}

}  // namespace

std::vector<std::filesystem::path> MoveAsideWhatIsNoFile(const std::filesystem::path& base) {
  return PutGenerationsAside(base, true);
}

std::vector<std::filesystem::path> KeepGenerationsAside(const std::filesystem::path& base) {
  return PutGenerationsAside(base, false);
}

}  // namespace taruvo
