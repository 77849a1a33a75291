// What the end-to-end checks read of the store and of the server's mails:
// each stored mail's bytes and digest, the rooms one by one, and the
// server's mails by digest.
#pragma once

#include <openssl/sha.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"
#include "store/files/MAILADDATA.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

// The mail with CRLF line ends and without the blank lines at its end: the
// server and the store may differ in those and nothing else.
inline std::string NormalisedMail(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 20);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') continue;
    if (bytes[i] == '\n') out += '\r';
    out += bytes[i];
  }
  while (out.ends_with("\r\n")) out.resize(out.size() - 2);
  return out;
}

inline std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  char two[3];
  for (const unsigned char byte : digest) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// The mail of a stored article: its bytes in the room's log (read through
// the store's own file, which unscrambles them) after the program's own
// header lines.
inline std::string StoredMail(CXXFile& log, const MAILADDATA& record) {
  std::string article(record.length, '\0');
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  article.resize(log.Read(article.data(), record.length));
  const size_t end = article.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : article.substr(end + 4);
}

struct RoomWalk {
  CRoomInfoArray rooms;
  RoomWalk() {
    (void)rooms.Load();
    SetRoomRegistry(&rooms);
  }
  ~RoomWalk() { SetRoomRegistry(nullptr); }
  RoomWalk(const RoomWalk&) = delete;
  RoomWalk& operator=(const RoomWalk&) = delete;

  // Calls visit(room id, store) for every room whose index opens.
  template <typename Visit>
  void Each(Visit visit) {
    for (size_t room = 0; room < rooms.size(); ++room) {
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(rooms[room]);
      auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
      if (store != nullptr) visit(rooms[room].id, *store);
      if (handle) (void)handle->Release();
    }
  }
};

// The server's mails (WORK/mails/UIDL) by the digest of their bytes: the
// corpus holds a few mails twice under two names, so a digest may name more
// than one.
inline std::map<std::string, std::vector<std::string>> ServerMailDigests(const std::filesystem::path& work) {
  std::map<std::string, std::vector<std::string>> uidlsOfDigest;
  for (const auto& entry : std::filesystem::directory_iterator(work / "mails")) {
    const std::string digest = Sha256Hex(NormalisedMail(ReadFileBytes(entry.path())));
    uidlsOfDigest[digest].push_back(entry.path().filename().string());
  }
  return uidlsOfDigest;
}

}  // namespace taruvo::test
