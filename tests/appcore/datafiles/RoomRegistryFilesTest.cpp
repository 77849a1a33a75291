// ROOMINFO.DAT as the program loads it at start-up: a window state the mail
// window cannot read is dropped, so the next save does not write it back.
#include "appcore/datafiles/SubsystemFiles.h"

#include <gtest/gtest.h>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Writes a room file holding one readable and one unreadable window state, loads it through
// RoomRegistryFiles and saves it again. Frame puts a UTF-8 byte order mark before the text and
// wraps both as a generation; StoredText unwraps a generation read from disk. SetDataFolder comes
// before Load because the files object is given only the room array, not a path.
std::string Frame(std::string_view text) {
  GenerationHeader header{};
  header[0] = 2;
  return BuildTextGeneration(header, "\xEF\xBB\xBF" + std::string(text));
}

std::string StoredText(const std::filesystem::path& generation) {
  GenerationHeader header{};
  std::optional<std::string> body = ParseTextGeneration(test::ReadFileBytes(generation), &header);
  return body ? *body : std::string();
}

TEST(RoomRegistryFilesTest, UnreadableWindowStatesAreDroppedAsTheFileIsRead) {
  test::TempDir dir;
  ASSERT_TRUE(SetDataFolder(dir.Path()));
  test::ScriptedPrompt prompt;
  const std::string frame = Frame(
      "[COMMON DATA]\nADEL=0 0 -1 -1 0 0 0 1\n"
      "[ROOM]\nid=1\nrn=kept\nct=0 0 0 0 0 0 0 0 0 0\nWS=100 0 0/1 1 0 10 20 300 400 1 0\n"
      "[ROOM]\nid=2\nrn=dropped\nct=0 0 0 0 0 0 0 0 0 0\nWS=not a window state\n");
  // Both generations get the same content, so the result does not depend on which one is loaded.
  for (int generation = 0; generation < 2; ++generation) {
    test::WriteFileBytes(GenerationPath(dir / "ROOMINFO.DAT", generation), frame);
  }
  CRoomInfoArray rooms;
  RoomRegistryFiles files(rooms);
  files.Load();
  ASSERT_EQ(rooms.size(), 2u);
  ASSERT_TRUE(rooms[0].windowState.has_value());
  EXPECT_EQ(*rooms[0].windowState, u"100 0 0/1 1 0 10 20 300 400 1 0");
  // Only the state is dropped; the room itself stays in the array.
  EXPECT_FALSE(rooms[1].windowState.has_value());
  // Dropping the state is silent: the user is not asked or told.
  EXPECT_TRUE(prompt.History().empty());
  ASSERT_TRUE(files.Save());
  EXPECT_EQ(StoredText(GenerationPath(dir / "ROOMINFO.DAT", 0)).find("not a window state"), std::string::npos);
}

}  // namespace
}  // namespace taruvo
