// Demand-loaded objects: one instance per class and key, the refusing
// locks, the change callbacks and the save on the last release.
#include "store/files/CDemmandLoadObject.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive/CArchive.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreReport.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {

// A small object kept in a file: one number.
class CCountedObject : public CDemmandLoadObject {
  TARUVO_DECLARE_SERIAL(CCountedObject)

 public:
  void Serialize(CArchive& ar) override {
    ++serializeCalls;
    if (ar.IsStoring()) {
      ar.WriteU32(value);
    } else {
      value = ar.ReadU32();
    }
  }
  uint32_t value = 0;
  static inline int serializeCalls = 0;
};
TARUVO_IMPLEMENT_SERIAL(CCountedObject, CDemmandLoadObject, 1)

class COtherObject : public CCountedObject {
  TARUVO_DECLARE_SERIAL(COtherObject)
};
TARUVO_IMPLEMENT_SERIAL(COtherObject, CCountedObject, 1)

namespace {

class DemandLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    CCountedObject::serializeCalls = 0;
    std::string image;
    CArchive ar = CArchive::ForStoring(image);
    ar.WriteU32(41);
    test::WriteFileBytes(m_dir / "A.DAT", image);
  }
  void TearDown() override { EXPECT_EQ(LoadedObjectCount(), 0u); }

  test::TempDir m_dir;
  test::ScriptedPrompt m_prompt;
};

TEST_F(DemandLoadTest, OneObjectPerClassAndExactKey) {
  CDemmandLoadHandle a, b, c, d;
  CCountedObject* first = a.Open<CCountedObject>("A.DAT", 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value, 41u);
  EXPECT_EQ(b.Open<CCountedObject>("A.DAT", 0), first);
  EXPECT_EQ(CCountedObject::serializeCalls, 1);
  // Keys compare exactly: another spelling is another file on Linux.
  EXPECT_NE(c.Open<CCountedObject>("a.dat", 0), first);
  // The same key under another class is another object.
  COtherObject* other = d.Open<COtherObject>("A.DAT", 0);
  EXPECT_NE(static_cast<CDemmandLoadObject*>(other), first);
  EXPECT_EQ(other->value, 41u);
  EXPECT_EQ(LoadedObjectCount(), 3u);
  // A handle that is attached opens nothing more.
  EXPECT_EQ(a.Open<CCountedObject>("A.DAT", 0), nullptr);
}

TEST_F(DemandLoadTest, LocksRefuseInsteadOfWaiting) {
  using Mode = CDemmandLoadHandle::LockMode;
  CDemmandLoadHandle a, b, c;
  ASSERT_NE(a.Open<CCountedObject>("A.DAT", 0), nullptr);
  ASSERT_NE(b.Open<CCountedObject>("A.DAT", 0), nullptr);
  ASSERT_NE(c.Open<CCountedObject>("A.DAT", 0), nullptr);
  EXPECT_FALSE(CDemmandLoadHandle().Lock(Mode::Shared));
  EXPECT_TRUE(a.Lock(Mode::Shared));
  EXPECT_FALSE(a.Lock(Mode::Shared));
  EXPECT_FALSE(a.Lock(Mode::Exclusive));
  EXPECT_TRUE(b.Lock(Mode::Shared));
  EXPECT_FALSE(c.Lock(Mode::Exclusive));
  a.Unlock(0);
  EXPECT_FALSE(c.Lock(Mode::Exclusive));
  b.Unlock(0);
  EXPECT_TRUE(c.Lock(Mode::Exclusive));
  EXPECT_TRUE(c.Object()->IsChanged());
  EXPECT_FALSE(a.Lock(Mode::Shared));
  EXPECT_FALSE(b.Lock(Mode::Exclusive));
  c.Unlock(0);
  EXPECT_EQ(c.Object()->ReaderCount(), 0u);
  EXPECT_FALSE(c.Object()->HasWriter());
}

TEST_F(DemandLoadTest, CallbacksAfterExclusiveUnlocksOnly) {
  std::vector<std::string> calls;
  auto record = [&](const char* name) {
    return [&calls, name](CDemmandLoadHandle&, int64_t hint) { calls.push_back(name + std::to_string(hint)); };
  };
  CDemmandLoadHandle a, b, c;
  ASSERT_NE(a.Open<CCountedObject>("A.DAT", 0, record("a")), nullptr);
  ASSERT_NE(b.Open<CCountedObject>("A.DAT", 0, record("b")), nullptr);
  ASSERT_NE(c.Open<CCountedObject>("A.DAT", 0), nullptr);
  ASSERT_TRUE(b.Lock(CDemmandLoadHandle::LockMode::Shared));
  b.Unlock(5);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(b.Lock(CDemmandLoadHandle::LockMode::Exclusive));
  b.Unlock(-3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a-3", "b-3"}));
  calls.clear();
  // Releasing a handle that holds the exclusive lock tells everybody, with 0.
  ASSERT_TRUE(a.Lock(CDemmandLoadHandle::LockMode::Exclusive));
  EXPECT_TRUE(a.Release());
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0"}));
}

TEST_F(DemandLoadTest, CallbackMayReleaseHandlesWhileTheOthersAreTold) {
  CDemmandLoadHandle a, b, c;
  int told = 0;
  // a's callback releases b and itself; b must not be called afterwards, c must.
  ASSERT_NE(a.Open<CCountedObject>("A.DAT", 0,
                                   [&](CDemmandLoadHandle& self, int64_t) {
                                     ++told;
                                     (void)b.Release();
                                     (void)self.Release();
                                   }),
            nullptr);
  ASSERT_NE(b.Open<CCountedObject>("A.DAT", 0, [&](CDemmandLoadHandle&, int64_t) { ADD_FAILURE(); }), nullptr);
  ASSERT_NE(c.Open<CCountedObject>("A.DAT", 0, [&](CDemmandLoadHandle& self, int64_t) {
              ++told;
              (void)self.Release();  // the last handle: the object is saved and goes
            }),
            nullptr);
  ASSERT_TRUE(c.Lock(CDemmandLoadHandle::LockMode::Exclusive));
  c.Unlock(1);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(LoadedObjectCount(), 0u);
}

TEST_F(DemandLoadTest, LastReleaseSavesOnlyWhenChanged) {
  {
    CDemmandLoadHandle a, b;
    CCountedObject* object = a.Open<CCountedObject>("A.DAT", 0);
    ASSERT_NE(b.Open<CCountedObject>("A.DAT", 0), nullptr);
    object->value = 7;  // changed in memory, but nobody took the exclusive lock
    EXPECT_TRUE(a.Release());
    EXPECT_EQ(LoadedObjectCount(), 1u);
    EXPECT_TRUE(b.Release());
  }
  EXPECT_EQ(CCountedObject::serializeCalls, 1);
  {
    CDemmandLoadHandle a;
    CCountedObject* object = a.Open<CCountedObject>("A.DAT", 0);
    EXPECT_EQ(object->value, 41u);
    ASSERT_TRUE(a.Lock(CDemmandLoadHandle::LockMode::Exclusive));
    object->value = 8;
    a.Unlock(0);
  }  // the destructor releases and saves
  CDemmandLoadHandle a;
  EXPECT_EQ(a.Open<CCountedObject>("A.DAT", 0)->value, 8u);
}

// An exclusive lock marks the object changed: the last release writes the
// file whether or not the holder changed a value; a shared lock writes
// nothing.
TEST_F(DemandLoadTest, AnExclusiveLockSavesAtTheLastRelease) {
  struct Row {
    const char* name;
    bool exclusive;
    std::optional<uint32_t> newValue;
    bool written;
  };
  const Row rows[] = {
      {"shared lock only", false, std::nullopt, false},
      {"exclusive lock, nothing changed", true, std::nullopt, true},
      {"exclusive lock, value set to what it was", true, 41u, true},
      {"exclusive lock, value changed", true, 42u, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string image;
    CArchive ar = CArchive::ForStoring(image);
    ar.WriteU32(41);
    test::WriteFileBytes(m_dir / "A.DAT", image);
    struct stat before {};
    ASSERT_EQ(::stat((m_dir / "A.DAT").c_str(), &before), 0);
    {
      CDemmandLoadHandle a;
      CCountedObject* object = a.Open<CCountedObject>("A.DAT", 0);
      ASSERT_NE(object, nullptr);
      const auto mode = row.exclusive ? CDemmandLoadHandle::LockMode::Exclusive : CDemmandLoadHandle::LockMode::Shared;
      ASSERT_TRUE(a.Lock(mode));
      EXPECT_EQ(object->IsChanged(), row.exclusive) << "an exclusive lock marks the object changed";
      if (row.newValue) object->value = *row.newValue;
      a.Unlock(0);
      EXPECT_TRUE(a.Release());
    }
    struct stat after {};
    ASSERT_EQ(::stat((m_dir / "A.DAT").c_str(), &after), 0);
    // A save writes a new file and renames it over the old one.
    EXPECT_EQ(after.st_ino != before.st_ino, row.written);
    CDemmandLoadHandle check;
    EXPECT_EQ(check.Open<CCountedObject>("A.DAT", 0)->value, row.newValue.value_or(41u));
  }
}

// A failed save leaves the file as it was and keeps the object loaded with
// its change: the next open finds the changed object, and its last release
// saves it once the save can succeed.
TEST_F(DemandLoadTest, FailedSaveKeepsTheObjectLoadedAndTheFile) {
  const std::string before = test::ReadFileBytes(m_dir / "A.DAT");
  {
    CDemmandLoadHandle a;
    CCountedObject* object = a.Open<CCountedObject>("A.DAT", 0);
    ASSERT_TRUE(a.Lock(CDemmandLoadHandle::LockMode::Exclusive));
    object->value = 9;
    a.Unlock(0);
    // The sibling the save writes first cannot be made: a folder is in its way.
    std::filesystem::create_directory(m_dir / "A.DAT.tmp");
    const Outcome released = a.Release();
    ASSERT_FALSE(released);
    EXPECT_TRUE(released.Error().Message().starts_with(u"ファイルがオープンできません。"));
  }
  EXPECT_EQ(LoadedObjectCount(), 1u);
  EXPECT_EQ(test::ReadFileBytes(m_dir / "A.DAT"), before);
  std::filesystem::remove(m_dir / "A.DAT.tmp");
  {
    CDemmandLoadHandle again;
    CCountedObject* object = again.Open<CCountedObject>("A.DAT", 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->value, 9u) << "the change was kept, not read again from the file";
    EXPECT_TRUE(again.Release());
  }
  EXPECT_EQ(LoadedObjectCount(), 0u);
  CDemmandLoadHandle check;
  EXPECT_EQ(check.Open<CCountedObject>("A.DAT", 0)->value, 9u);
}

// The failure of a last release is shown by the caller after the release
// has finished: code that runs while the message is up (a nested event loop
// in the program) and opens the same file finds the object kept with its
// change, not a copy read again from the unchanged file.
TEST_F(DemandLoadTest, OpeningWhileAFailedReleaseIsShownFindsTheKeptObject) {
  CDemmandLoadHandle a;
  CCountedObject* object = a.Open<CCountedObject>("A.DAT", 0);
  ASSERT_TRUE(a.Lock(CDemmandLoadHandle::LockMode::Exclusive));
  object->value = 9;
  a.Unlock(0);
  std::filesystem::create_directory(m_dir / "A.DAT.tmp");
  uint32_t seenInside = 0;
  size_t loadedInside = 0;
  m_prompt.OnAsk([&](const test::ScriptedPrompt::Asked&) {
    std::filesystem::remove(m_dir / "A.DAT.tmp");
    CDemmandLoadHandle inside;
    CCountedObject* reopened = inside.Open<CCountedObject>("A.DAT", 0);
    ASSERT_NE(reopened, nullptr);
    seenInside = reopened->value;
    loadedInside = LoadedObjectCount();
    EXPECT_TRUE(inside.Release()) << "the save succeeds once the way is clear";
  });
  const Outcome released = a.Release();
  ASSERT_FALSE(released);
  ShowFailure(released.Error());
  EXPECT_EQ(m_prompt.History().size(), 1u);
  EXPECT_EQ(seenInside, 9u) << "the message saw the kept object";
  EXPECT_EQ(loadedInside, 1u);
  CDemmandLoadHandle check;
  EXPECT_EQ(check.Open<CCountedObject>("A.DAT", 0)->value, 9u);
}

// An object kept after a failed save is held by nobody: asking whether it
// is in use makes no save; the owner of the file then saves it (the save
// may fail again and keep it) or drops it with its changes.
TEST_F(DemandLoadTest, AnObjectKeptAfterAFailedSaveIsInNobodysUse) {
  const std::string before = test::ReadFileBytes(m_dir / "A.DAT");
  const std::filesystem::path blocker = m_dir / "A.DAT.tmp";
  const auto keepChanged = [&] {
    CDemmandLoadHandle a;
    CCountedObject* object = a.Open<CCountedObject>("A.DAT", 0);
    ASSERT_TRUE(a.Lock(CDemmandLoadHandle::LockMode::Exclusive));
    object->value = 9;
    a.Unlock(0);
    std::filesystem::create_directory(blocker);
    ASSERT_FALSE(a.Release());
    ASSERT_EQ(LoadedObjectCount(), 1u);
  };
  keepChanged();
  EXPECT_FALSE(IsObjectInUse("A.DAT"));
  std::filesystem::remove(blocker);
  const int saves = CCountedObject::serializeCalls;
  EXPECT_FALSE(IsObjectInUse("A.DAT"));
  EXPECT_EQ(CCountedObject::serializeCalls, saves) << "a question is no save";
  EXPECT_EQ(test::ReadFileBytes(m_dir / "A.DAT"), before);
  {
    CDemmandLoadHandle holder;
    ASSERT_NE(holder.Open<CCountedObject>("A.DAT", 0), nullptr);
    EXPECT_TRUE(IsObjectInUse("A.DAT"));
    EXPECT_TRUE(SaveUnheldObjects("A.DAT")) << "a held object is its holder's to save";
    EXPECT_EQ(LoadedObjectCount(), 1u);
    std::filesystem::create_directory(blocker);
    EXPECT_FALSE(holder.Release());
  }
  EXPECT_FALSE(SaveUnheldObjects("A.DAT")) << "the way is still blocked";
  EXPECT_EQ(LoadedObjectCount(), 1u);
  std::filesystem::remove(blocker);
  EXPECT_TRUE(SaveUnheldObjects("A.DAT"));
  EXPECT_EQ(LoadedObjectCount(), 0u);
  {
    CDemmandLoadHandle check;
    EXPECT_EQ(check.Open<CCountedObject>("A.DAT", 0)->value, 9u);
  }
  // Dropped: the next open reads the file, which never got the change.
  test::WriteFileBytes(m_dir / "A.DAT", before);
  keepChanged();
  std::filesystem::remove(blocker);
  DropUnheldObjects("A.DAT");
  EXPECT_EQ(LoadedObjectCount(), 0u);
  EXPECT_EQ(test::ReadFileBytes(m_dir / "A.DAT"), before);
  CDemmandLoadHandle check;
  EXPECT_EQ(check.Open<CCountedObject>("A.DAT", 0)->value, 41u);
}

TEST_F(DemandLoadTest, WalkVisitsLoadedObjectsOfAClass) {
  CDemmandLoadHandle a, b, c;
  ASSERT_NE(a.Open<CCountedObject>("A.DAT", 0), nullptr);
  ASSERT_NE(b.Open<COtherObject>("B.DAT", 0), nullptr);
  ASSERT_NE(c.Open<CCountedObject>("C.DAT", 0), nullptr);
  struct Case {
    const CRuntimeClass* runtimeClass;
    std::vector<std::string> keys;
  };
  const Case cases[] = {{&COtherObject::kRuntimeClass, {"B.DAT"}},
                        {&CCountedObject::kRuntimeClass, {"A.DAT", "B.DAT", "C.DAT"}},
                        {nullptr, {"A.DAT", "B.DAT", "C.DAT"}}};
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    LoadedObjectPosition position = GetFirstLoadedObjectPosition();
    while (position != kNoLoadedObject) {
      CDemmandLoadHandle walker;
      if (CDemmandLoadObject* object = walker.AttachNext(position, c.runtimeClass)) {
        keys.push_back(object->KeyPath().string());
      }
    }
    EXPECT_EQ(keys, c.keys);
  }
  EXPECT_EQ(LoadedObjectCount(), 3u);
}

TEST_F(DemandLoadTest, DamagedFileIsNeverOverwritten) {
  test::WriteFileBytes(m_dir / "A.DAT", "\x01");
  {
    CDemmandLoadHandle a;
    CCountedObject* object = a.Open<CCountedObject>("A.DAT", 0);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->LoadFailed());
    const std::vector<StoreReport> reports = object->TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].failure.Message().starts_with(u"設定ファイルが壊れています。以下のファイルを削除した後"));
    ASSERT_TRUE(a.Lock(CDemmandLoadHandle::LockMode::Exclusive));
    a.Unlock(0);
  }
  EXPECT_EQ(test::ReadFileBytes(m_dir / "A.DAT"), "\x01");
  EXPECT_TRUE(m_prompt.History().empty());
}

}  // namespace
}  // namespace taruvo
