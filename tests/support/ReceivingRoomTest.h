// The base of the tests over a receiving room of their own: a temporary
// data folder with the room registry installed (restored afterwards), the
// receiving room, and its empty NEW/ queue that the store imports when the
// room is opened.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/services/StoreClock.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

class ReceivingRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    m_previousRegistry = SetRoomRegistry(&m_registry);
    SetTimeClearNew(0);
    m_room = m_registry.GetTempRoom(true);
    ASSERT_NE(m_room, nullptr);
    std::filesystem::create_directories(m_dir / "NEW");
  }
  void TearDown() override { SetRoomRegistry(m_previousRegistry); }

  TempDir m_dir;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previousRegistry = nullptr;
  CRoomInfo* m_room = nullptr;
};

}  // namespace taruvo::test
