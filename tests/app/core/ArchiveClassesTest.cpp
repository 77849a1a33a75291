#include "app/core/ArchiveClasses.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/CObject.h"

namespace taruvo {
namespace {

// The class names the program's archive files use, in the order the program
// registers them. A class whose library is not built yet is marked waiting;
// its library's Register...Classes function adds it and clears the mark.
struct ArchiveClassName {
  std::string_view name;
  bool waiting;
};
constexpr ArchiveClassName kFormatClassNames[] = {
    {"CDefaultFolderData", true},     {"CDemmandLoadObject", false},    {"CTAHistory", true},
    {"CMailArticleData", false},      {"CMailBoxDB", true},             {"CMailBoxData", true},
    {"CMailSortData", true},          {"CMailSortList", true},          {"CMailWizardData", true},
    {"CMailWizardRoomData", true},    {"CMailWizardRoomList", true},    {"CToolBarCustomizeData", true},
    {"CMesEditDoc", true},            {"CMIdxRecordTable", true},       {"CTBrowserCustomizeData", true},
    {"CTBKCustomizeData", true},      {"CTBKCustomizeList", true},      {"CTediKeyCustomizeData", true},
    {"CTediKeyCustomizeList", true},  {"CHistoryStringArray", false},   {"CNullDocument", true},
    {"COldMailArticleData", true},    {"CRecordArray", false},          {"CStringSearcher", true},
    {"CStringSearcherList", true},    {"CWhosWhoData", true},           {"CWhosWhoList", true},
};

// Each test runs in a process of its own, so this one sees the registry
// before anything registered: no class may arrive through a static
// initialiser, which a static library can silently drop.
TEST(ArchiveClasses, NoClassIsKnownBeforeRegistration) {
  for (const ArchiveClassName& c : kFormatClassNames) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CRuntimeClass::FromName(c.name), nullptr);
  }
}

TEST(ArchiveClasses, TheProgramKnowsEveryClassNameTheFormatsUse) {
  RegisterAllArchiveClasses();
  RegisterAllArchiveClasses();  // a second call changes nothing
  for (const ArchiveClassName& c : kFormatClassNames) {
    SCOPED_TRACE(c.name);
    const CRuntimeClass* known = CRuntimeClass::FromName(c.name);
    if (c.waiting) {
      EXPECT_EQ(known, nullptr) << "registered now: clear its waiting mark";
      continue;
    }
    ASSERT_NE(known, nullptr) << "left out of its library's Register...Classes";
    EXPECT_EQ(std::string_view(known->m_name), c.name);
    std::unique_ptr<CObject> object = known->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), known);
  }
}

}  // namespace
}  // namespace taruvo
