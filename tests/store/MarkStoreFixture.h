// A loaded room store with its room in an installed registry, a clock the
// test sets, and a counted beep: what the mark and auto-delete tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/services/SystemBeep.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/room/CMailArticleData.h"
#include "store/services/StoreClock.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {

// A mail store whose records tests add as the importer does: each new
// record counted in.
class MarkTestStore : public CMailArticleData {
 public:
  void Append(const MAILADDATA& record);
  void Resort() { ResortRecords(); }
};

class FixedStoreClock final : public StoreClock {
 public:
  int64_t Now() override { return now; }
  int64_t now = 1'700'000'000;
};

class CountingBeep final : public SystemBeep {
 public:
  void Beep() override { ++beeps; }
  int beeps = 0;
};

class MarkStoreFixture : public RoomFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A store of room 1 loaded from an empty room (files of an earlier store
  // are deleted first), then given the records.
  std::unique_ptr<MarkTestStore> StoreWith(const std::vector<MAILADDATA>& records);
  // The registry's room 1.
  CRoomInfo& Room() { return *m_registry.GetRoom(1, true); }
  // Checks that the counters equal a fresh recount and that the registry
  // shows them.
  void ExpectCountsExact(MarkTestStore& store);

  CRoomInfoArray m_registry;
  FixedStoreClock m_clock;
  CountingBeep m_beep;

 private:
  CRoomInfoArray* m_previousRegistry = nullptr;
  StoreClock* m_previousClock = nullptr;
  SystemBeep* m_previousBeep = nullptr;
  int64_t m_previousClearNew = 0;
};

// A record with the given id, flags and timestamp.
MAILADDATA Record(uint32_t id, uint32_t flags, int64_t timestamp = 1'600'000'000);

}  // namespace taruvo::test
