// Every archive class built so far is found by its name, and an archive
// holding one object of each reads back and writes the same bytes again.
#include "app/core/ArchiveClasses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/CArchive.h"
#include "platform/FileErrors.h"

namespace taruvo {
namespace {

// Each test runs in a process of its own, so this one sees the registry
// before anything registered: no class may arrive through a static
// initialiser, which a static library can silently drop.
TEST(ArchiveClassesTest, NoClassIsKnownBeforeRegistration) {
  for (const ArchiveClassEntry& entry : ArchiveClasses()) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_EQ(CRuntimeClass::FromName(entry.name), nullptr);
  }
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
