// Every archive class built so far is found by its name, and an archive
// holding one object of each reads back and writes the same bytes again.
#include "appcore/startup/ArchiveClasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/archive/CArchive.h"
#include "platform/files/FileErrors.h"

namespace taruvo {
namespace {

// No class may arrive through a static initialiser, which a static library
// can silently drop. The check runs in a freshly started copy of this test
// program (the thread-safe death-test style re-executes it), so the classes
// other tests registered in this process do not count, however the tests run.
TEST(ArchiveClassesTest, NoClassIsKnownBeforeRegistration) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (const ArchiveClassEntry& entry : ArchiveClasses()) {
          if (CRuntimeClass::FromName(entry.name) != nullptr) {
            std::fprintf(stderr, "known before registration: %s\n", std::string(entry.name).c_str());
            std::_Exit(1);
          }
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Fails when a built class is left out of its library's Register...Classes.
TEST(ArchiveClassesTest, TheTwentySevenNamesAreDistinctAndBuiltOnesRegistered) {
  std::set<std::string_view> names;
  for (const ArchiveClassEntry& entry : ArchiveClasses()) names.insert(entry.name);
  EXPECT_EQ(names.size(), 27u);
  EXPECT_GE(RegisterAllArchiveClasses(), 2);
  EXPECT_GE(RegisterAllArchiveClasses(), 2) << "a second call changes nothing";
  for (const ArchiveClassEntry& entry : ArchiveClasses()) {
    if (!entry.runtimeClass) continue;
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_EQ(CRuntimeClass::FromName(entry.name), entry.runtimeClass);
    EXPECT_TRUE(entry.runtimeClass->IsSerializable());
  }
}

TEST(ArchiveClassesTest, EveryRegisteredClassRoundTripsThroughTheRegistry) {
  RegisterAllArchiveClasses();
  for (const ArchiveClassEntry& entry : ArchiveClasses()) {
    if (!entry.runtimeClass) continue;
    SCOPED_TRACE(std::string(entry.name));
    std::unique_ptr<CObject> original = entry.runtimeClass->CreateObject();
    ASSERT_TRUE(original);
    std::string image;
    {
      CArchive out = CArchive::ForStoring(image);
      out.WriteObject(original.get());
    }
    CArchive in = CArchive::ForLoading(image);
    std::unique_ptr<CObject> back = in.ReadOwnedObject(&CObject::kRuntimeClass);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRuntimeClass(), entry.runtimeClass);
    EXPECT_EQ(in.BytesLeft(), 0u);
    std::string again;
    {
      CArchive out = CArchive::ForStoring(again);
      out.WriteObject(back.get());
    }
    EXPECT_EQ(again, image);
  }
}

TEST(ArchiveClassesTest, AnUnknownClassNameIsDamage) {
  RegisterAllArchiveClasses();
  // New-class tag, schema 1, the name "CNoSuchClass".
  std::string image("\xFF\xFF\x01\x00\x0C\x00" "CNoSuchClass", 18);
  CArchive in = CArchive::ForLoading(image);
  EXPECT_THROW(in.ReadOwnedObject(&CObject::kRuntimeClass), CArchiveException);
}

}  // namespace
}  // namespace taruvo
