// A data folder in a temporary folder with rooms made of generated articles,
// written through the store's own append, for the store's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/room/CMailArticleData.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

struct GeneratedArticle {
  MAILADDATA record;
  std::string bytes;
};

// n articles with ids 1..n, varied flags and sizes; every fourth body holds
// a line that looks like a status line with valid digits.
std::vector<GeneratedArticle> GenerateArticles(size_t n);

// Writes a room's log and index (under the data folder, the room of key)
// holding the articles through the store's own append; returns the records
// as stored.
std::vector<MAILADDATA> WriteRoomFiles(std::vector<GeneratedArticle> articles, const char* key);
// The bytes of one stored article.
std::string ReadArticleBytes(CMailArticleData& store, const MAILADDATA& record);

class RoomFixture : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "LOG/L0000001.IDX";

  void SetUp() override;

  std::filesystem::path LogPath() const { return m_dir / "LOG" / "L0000001.DAT"; }
  std::filesystem::path IndexPath() const { return m_dir / "LOG" / "L0000001.IDX"; }

  // Writes a room (log and index, by default the room of kKey) holding the
  // articles; returns the records as stored.
  std::vector<MAILADDATA> MakeRoom(std::vector<GeneratedArticle> articles, const char* key = kKey);
  // Writes only a log: head (or none when empty), then each piece as given.
  void WriteLog(std::string_view plain);
  std::string ReadLog();
  // A fresh store loaded from the files, as the program opens a room.
  std::unique_ptr<CMailArticleData> OpenRoom();
  // The bytes of one stored article.
  std::string ArticleBytes(CMailArticleData& store, const MAILADDATA& record);
  // The messages the user was shown, as text.
  std::vector<std::u16string> Messages() const;
  // What the store kept for the user (its load, its operations), as text;
  // taking them empties the store's list.
  static std::vector<std::u16string> Reports(CMailArticleData& store);

  // Forgets what was asked so far.
  void ResetPrompt() {
    m_prompt.reset();
    m_prompt = std::make_unique<ScriptedPrompt>();
  }

  TempDir m_dir;
  std::unique_ptr<ScriptedPrompt> m_prompt = std::make_unique<ScriptedPrompt>();
};

// A status line as the store writes it, followed by CR LF.
std::string StatusLineFor(const MAILADDATA& record);

// The SHA-256 digest of bytes (32 raw bytes), to show a mail came through unchanged.
std::string Sha256(std::string_view bytes);

}  // namespace taruvo::test
