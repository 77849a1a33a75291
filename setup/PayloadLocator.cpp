// The marker search, header and notice of the payload.
#include "setup/PayloadLocator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace taruvo {

namespace {

// Bytes read at a time while looking for the marker: whole steps of 256
// with the marker's length over, so a marker across two reads is seen.
constexpr uint64_t kMarkerSearchBlock = uint64_t{1} << 20;

bool IsMarkerAt(const unsigned char* p) {
  for (size_t i = 0; i < kPayloadMarkerRepeats; ++i) {
    if (std::memcmp(p + i * kPayloadMarkerPiece.size(), kPayloadMarkerPiece.data(), kPayloadMarkerPiece.size()) != 0) {
      return false;
    }
  }
  return true;
}

// The offset of the first marker, looked for at offset 0, 256, ... while
// offset + 24 < size.
std::optional<uint64_t> FindMarker(const PayloadSource& source) {
  const uint64_t size = source.Size();
  std::vector<unsigned char> block;
  for (uint64_t start = 0; start + kPayloadMarkerSize < size; start += kMarkerSearchBlock) {
    const uint64_t length = std::min(kMarkerSearchBlock + kPayloadMarkerSize, size - start);
    block.resize(length);
    if (!source.ReadAt(start, block.data(), length)) return std::nullopt;
    for (uint64_t at = 0; at < kMarkerSearchBlock && start + at + kPayloadMarkerSize < size;
         at += kPayloadMarkerAlignment) {
      if (IsMarkerAt(block.data() + at)) return start + at;
    }
  }
  return std::nullopt;
}

bool ReadNotice(const PayloadSource& source, LocatedPayload& found) {
  const uint64_t at = found.base + found.header.noticeOffset;
  const uint64_t length = found.header.noticeLength & ~uint32_t{1};
  // Checked against the file before anything is allocated for it.
  if (at > source.Size() || length > source.Size() - at) return false;
  std::string bytes(length, '\0');
  if (!source.ReadAt(at, bytes.data(), length)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (uint64_t i = 0; i < length; i += 2) found.notice += static_cast<char16_t>(ReadLe16(p + i));
  return true;
}

}  // namespace

LocatedPayload LocatePayloadIn(const PayloadSource& source) {
  LocatedPayload found;
  const std::optional<uint64_t> marker = FindMarker(source);
  if (!marker) {
    found.code = kPayloadNoMarker;
    return found;
  }
  found.base = *marker + kPayloadMarkerSize;
  char header[kPayloadHeaderSize];
  if (!source.ReadAt(found.base, header, sizeof header)) {
    found.code = kPayloadDamaged;
    return found;
  }
  found.header = DecodePayloadHeader(std::string_view(header, sizeof header));
  if (found.header.noticeOffset != 0 && !ReadNotice(source, found)) {
    found.code = kPayloadDamaged;
    return found;
  }
  const uint64_t areaEnd = found.base + found.header.entryOffset + found.header.entrySize;
  found.code = source.Size() < areaEnd ? kPayloadDamaged : kPayloadFound;
  return found;
}

SetupPayload::~SetupPayload() {
  if (m_fd >= 0) close(m_fd);
}

int SetupPayload::LocateOwn() {
  char name[4096];
  const ssize_t length = readlink("/proc/self/exe", name, sizeof name - 1);
  if (length < 0) {
    m_found.code = errno == ENOENT ? kPayloadNoModule : kPayloadNoFileName;
    return m_found.code;
  }
  // The link itself opens the running image even when its name was replaced.
  return OpenAndLocate("/proc/self/exe");
}

int SetupPayload::Locate(const std::filesystem::path& file) { return OpenAndLocate(file.c_str()); }

int SetupPayload::OpenAndLocate(const char* path) {
  if (m_fd >= 0) close(m_fd);
  m_source.reset();
  // Non-blocking, so that a pipe at the path is refused at once; a regular
  // file's reads ignore the flag.
  m_fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (m_fd < 0 || fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    m_found = LocatedPayload{};
    m_found.code = kPayloadCannotOpen;
    return m_found.code;
  }
  m_source = std::make_unique<FilePayloadSource>(m_fd, static_cast<uint64_t>(info.st_size));
  m_found = LocatePayloadIn(*m_source);
  return m_found.code;
}

}  // namespace taruvo
