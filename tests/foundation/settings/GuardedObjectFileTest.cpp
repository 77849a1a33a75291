// Guarded object files on disk, against hand-written WHOSWHO.DAB and
// UPHEADER.DAB images: small stand-ins take the place of the address book
// and header classes, stored under the same class names. CRCs in the
// fixtures come from an outside CRC-16/CCITT tool.
#include "foundation/settings/GuardedObjectFile.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "foundation/containers/CHistoryStringArray.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"
#include "platform/files/FileHandle.h"
#include "platform/text/WideText.h"
#include "tests/foundation/settings/GenerationFixtures.h"
#include "tests/support/CrashingGenerationIo.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UpHeaderFixture.h"
#include "tests/support/WhosWhoFixture.h"

namespace taruvo::test {

// Loads and saves whole object files through LoadGuardedObjectFile and SaveGuardedObjectFile, and
// compares the files byte for byte with fixtures and the prompts with their expected text. A save
// runs an object's Serialize into an image, which is framed with CRCs and written under the base
// path plus 0 and 1; a load goes the other way, newest generation first. The classes must be
// registered before an archive can create them by name. The later tests damage, lock or interrupt
// generations and check which content survives and what the user is told.
class CWhosWhoData : public CObject {
  TARUVO_DECLARE_SERIAL(CWhosWhoData)
 public:
  std::u16string m_group, m_name, m_address, m_memo;
  // One method serves both directions, so the two branches must keep the same field order. It
  // stores schema 4 but accepts older ones, since the number read decides whether a memo follows.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteU16(4);
      for (const std::u16string* s : {&m_group, &m_name, &m_address, &m_memo}) ar.WriteString(*s);
      return;
    }
    const uint16_t schema = ar.ReadU16();
    m_group = ar.ReadString();
    m_name = ar.ReadString();
    m_address = ar.ReadString();
    // A schema 1 entry ends after the address; reading a memo there would take the bytes of
    // whatever follows. m_memo then stays empty.
    if (schema >= 2) m_memo = ar.ReadString();
  }
};
TARUVO_IMPLEMENT_SERIAL(CWhosWhoData, CObject, 0)

class CWhosWhoList : public CObject {
  TARUVO_DECLARE_SERIAL(CWhosWhoList)
 public:
  std::vector<std::unique_ptr<CWhosWhoData>> m_entries;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteU16(1);
      WriteObjectList(ar, m_entries);
    } else {
      // The schema is not checked, but its two bytes must be taken before the list's count.
      ar.ReadU16();
      m_entries = ReadObjectList<CWhosWhoData>(ar);
    }
  }
};
TARUVO_IMPLEMENT_SERIAL(CWhosWhoList, CObject, 0)

class CMailWizardRoomData : public CObject {
  TARUVO_DECLARE_SERIAL(CMailWizardRoomData)
 public:
  uint32_t m_account = 0, m_reply = 0;
  int32_t m_header = -1, m_footer = -1;
  std::u16string m_quote = u"> ";
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteU16(1);
      ar.WriteU32(m_account);
      ar.WriteU32(m_reply);
      ar.WriteI32(m_header);
      ar.WriteI32(m_footer);
      ar.WriteString(m_quote);
    } else {
      ar.ReadU16();
      m_account = ar.ReadU32();
      m_reply = ar.ReadU32();
      m_header = ar.ReadI32();
      m_footer = ar.ReadI32();
      m_quote = ar.ReadString();
    }
  }
};
TARUVO_IMPLEMENT_SERIAL(CMailWizardRoomData, CObject, 0)

class CMailWizardData : public CObject {
  TARUVO_DECLARE_SERIAL(CMailWizardData)
 public:
  CHistoryStringArray m_headers, m_footers;
  std::u16string m_quote = u"> ";
  std::vector<std::unique_ptr<CMailWizardRoomData>> m_entries;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteU16(1);
      // CHistoryStringArray tests the direction of the archive itself, so the same call stands in
      // both branches.
      m_headers.Serialize(ar);
      m_footers.Serialize(ar);
      ar.WriteString(m_quote);
      // A second number stands before the entries, giving them the same layout as CWhosWhoList: 1,
      // then the object list. The reader drops it at the same place; without that the list would
      // start two bytes early.
      ar.WriteU16(1);
      WriteObjectList(ar, m_entries);
    } else {
      ar.ReadU16();
      m_headers.Serialize(ar);
      m_footers.Serialize(ar);
      m_quote = ar.ReadString();
      ar.ReadU16();
      m_entries = ReadObjectList<CMailWizardRoomData>(ar);
    }
  }
};
TARUVO_IMPLEMENT_SERIAL(CMailWizardData, CObject, 0)

// Storing it fails, as an archive can.
class CUnstorable : public CObject {
  TARUVO_DECLARE_SERIAL(CUnstorable)
 public:
  void Serialize(CArchive& ar) override { ar.Fail(CArchiveException::genericException); }
};
TARUVO_IMPLEMENT_SERIAL(CUnstorable, CObject, 0)

namespace {

// Archives create the stand-ins by name only once they are registered.
[[maybe_unused]] const bool kStandInsRegistered = [] {
  // Runs while this file's static objects are set up, before the tests. The names registered are
  // the ones stored in the images, so renaming a class would break reading the fixtures.
  for (const CRuntimeClass* c : {&CWhosWhoData::kRuntimeClass, &CWhosWhoList::kRuntimeClass,
                                 &CMailWizardRoomData::kRuntimeClass, &CMailWizardData::kRuntimeClass,
                                 &CUnstorable::kRuntimeClass}) {
    RegisterArchiveClass(*c);
  }
  return true;
}();

constexpr std::u16string_view kLabel = u"Rid'o Zed設定";

// Takes 4 + 64 + 2 = 70 bytes, so the image length starts at offset 70 and the image at 74.
const std::string kFramePrefix = HexBytes("40 00 00 00") + std::string(64, '\0') + HexBytes("DA D6");

// An empty list: list schema 1, count 0.
std::string EmptyWhosWho() { return kFramePrefix + HexBytes("04 00 00 00 | 01 00 00 00 | 74 F2"); }

// D2 hex is 210, the image's length, which makes the file 74 + 210 + 2 = 286 bytes. The damages
// that cut at 100 or flip byte 120 therefore land in the image.
std::string ThreeWhosWho() { return kFramePrefix + HexBytes("D2 00 00 00") + HexBytes(kThreeWhosWhoImageHex) + HexBytes("A0 C3"); }

std::string UpHeader() { return kFramePrefix + HexBytes("79 00 00 00") + HexBytes(kUpHeaderImageHex) + HexBytes("77 7F"); }

// Takes the base path; the generation digit is appended while loading. A null result means nothing
// was loaded, while an empty list is a list without entries.
std::unique_ptr<CWhosWhoList> LoadWhosWho(const TempDir& dir) {
  return LoadGuardedObjectFile<CWhosWhoList>(dir / "WHOSWHO.DAB", kLabel);
}

// The path is the base with an asterisk for the digit, since the message speaks for both
// generations at once.
std::u16string DamageMessage(const TempDir& dir) {
  return WideFromPath(dir / "WHOSWHO.DAB") + u"* ファイルが破損しています。設定が失われました。\r\n" +
         std::u16string(kLabel);
}

TEST(GuardedObjectFileTest, EmptyWhosWho) {
  TempDir dir;
  WriteGenerationPair(dir / "WHOSWHO.DAB", std::nullopt, EmptyWhosWho());
  std::unique_ptr<CWhosWhoList> list = LoadWhosWho(dir);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->m_entries.empty());

  // Saved under another base, so the files compared cannot be the fixture just read.
  EXPECT_TRUE(SaveGuardedObjectFile(dir / "OUT.DAB", *list, kLabel));
  EXPECT_EQ(ToHex(ReadFileBytes(dir / "OUT.DAB0")), ToHex(EmptyWhosWho()));
  EXPECT_EQ(ToHex(ReadFileBytes(dir / "OUT.DAB1")), ToHex(EmptyWhosWho()));
}

TEST(GuardedObjectFileTest, ThreeEntryWhosWho) {
  TempDir dir;
  WriteGenerationPair(dir / "WHOSWHO.DAB", ThreeWhosWho(), std::nullopt);
  std::unique_ptr<CWhosWhoList> list = LoadWhosWho(dir);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->m_entries.size(), 3u);
  const CWhosWhoData& first = *list->m_entries[0];
  EXPECT_EQ(first.m_group, u"友人");
  EXPECT_EQ(first.m_name, u"山田");
  EXPECT_EQ(first.m_address, u"yamada@example.jp");
  EXPECT_EQ(first.m_memo, u"");
  EXPECT_EQ(list->m_entries[1]->m_name, u"Bob");
  EXPECT_EQ(list->m_entries[1]->m_memo, u"line1\r\nline2");
  EXPECT_EQ(list->m_entries[2]->m_group, u"会社");
  EXPECT_EQ(list->m_entries[2]->m_address, u"a@b.c,d@e.f");
  EXPECT_EQ(list->m_entries[2]->m_memo, u"x");

  // Equal bytes show that class names, schemas and string encoding are stored as in the fixture,
  // which checking the fields alone would not.
  EXPECT_TRUE(SaveGuardedObjectFile(dir / "OUT.DAB", *list, kLabel));
  EXPECT_EQ(ToHex(ReadFileBytes(dir / "OUT.DAB0")), ToHex(ThreeWhosWho()));
  EXPECT_EQ(ToHex(ReadFileBytes(dir / "OUT.DAB1")), ToHex(ThreeWhosWho()));
}

TEST(GuardedObjectFileTest, OlderEntrySchemaWithoutMemo) {
  // One entry of schema 1: group, name and address only; 8-bit strings.
  const std::string image = HexBytes(
      "01 00 | 01 00 | FF FF 00 00 0C 00 43 57 68 6F 73 57 68 6F 44 61 74 61 | 01 00"
      "00 | 03 42 6F 62 | 05 61 40 62 2E 63");
  TempDir dir;
  WriteGenerationPair(dir / "WHOSWHO.DAB", BuildObjectGeneration({}, image), std::nullopt);
  std::unique_ptr<CWhosWhoList> list = LoadWhosWho(dir);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->m_entries.size(), 1u);
  EXPECT_EQ(list->m_entries[0]->m_name, u"Bob");
  EXPECT_EQ(list->m_entries[0]->m_address, u"a@b.c");
  EXPECT_EQ(list->m_entries[0]->m_memo, u"");
}

TEST(GuardedObjectFileTest, UpHeader) {
  TempDir dir;
  WriteFileBytes(dir / "UPHEADER.DAB1", UpHeader());
  std::unique_ptr<CMailWizardData> data =
      LoadGuardedObjectFile<CMailWizardData>(dir / "UPHEADER.DAB", u"送信メールのヘッダ・フッタの情報");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_headers.Entries(), (std::vector<std::u16string>{u"%N様", u""}));
  EXPECT_EQ(data->m_headers.GetCurrentIndex(), 1);
  EXPECT_EQ(data->m_footers.Entries(), std::vector<std::u16string>{u"--"});
  EXPECT_EQ(data->m_quote, u"> ");
  ASSERT_EQ(data->m_entries.size(), 2u);
  EXPECT_EQ(data->m_entries[0]->m_footer, -1);
  EXPECT_EQ(data->m_entries[1]->m_reply, 1u);
  EXPECT_EQ(data->m_entries[1]->m_header, 1);
  EXPECT_EQ(data->m_entries[1]->m_quote, u"|");

  // Only generation 1 existed before, so generation 0 is new here and its bytes come from this
  // save.
  EXPECT_TRUE(SaveGuardedObjectFile(dir / "UPHEADER.DAB", *data, u"送信メールのヘッダ・フッタの情報"));
  EXPECT_EQ(ToHex(ReadFileBytes(dir / "UPHEADER.DAB0")), ToHex(UpHeader()));
}

struct Damage {
  const char* name;
  std::string (*apply)(std::string file);
};

// Offsets into the frame: header length 0-3, header 4-67, header CRC 68-69,
// image length 70-73, image 74-, image CRC at the end.
const Damage kDamages[] = {
    {"empty", [](std::string) { return std::string(); }},
    {"truncated in the header length", [](std::string f) { return f.substr(0, 2); }},
    {"truncated in the header", [](std::string f) { return f.substr(0, 40); }},
    {"truncated in the header CRC", [](std::string f) { return f.substr(0, 69); }},
    {"truncated in the image length", [](std::string f) { return f.substr(0, 72); }},
    {"truncated in the image", [](std::string f) { return f.substr(0, 100); }},
    {"truncated in the image CRC", [](std::string f) { return f.substr(0, f.size() - 1); }},
    {"header length 63", [](std::string f) { f[0] = 63; return f; }},
    {"header length 65", [](std::string f) { f[0] = 65; return f; }},
    {"flipped header byte", [](std::string f) { f[10] ^= 1; return f; }},
    {"flipped header CRC", [](std::string f) { f[69] ^= 1; return f; }},
    {"image length beyond the file", [](std::string f) { f[73] = 0x7F; return f; }},
    {"flipped image byte", [](std::string f) { f[120] ^= 1; return f; }},
    {"flipped image CRC", [](std::string f) { f[f.size() - 2] ^= 1; return f; }},
    {"unknown class in a sound frame",
     [](std::string f) {
       // The last two damages open the frame and build it again, so lengths and CRCs are right and
       // only the archive can refuse the image. value() throws if the fixture itself does not
       // parse.
       std::string image = ParseObjectGeneration(f).value();
       image[12] = 'X';  // "CWhosWhoData" becomes "CWhXsWhoData"
       return BuildObjectGeneration({}, image);
     }},
    {"image cut short in a sound frame",
     [](std::string f) {
       // The new length is 207 with a CRC to match; the archive runs out of bytes before the third
       // entry is complete.
       const std::string image = ParseObjectGeneration(f).value();
       return BuildObjectGeneration({}, image.substr(0, image.size() - 3));
     }},
};

TEST(GuardedObjectFileTest, DamagedNewerGenerationFallsBackSilently) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    ScriptedPrompt prompt;
    TempDir dir;
    // By default generation 1 gets the later time, so the damaged file is tried first and the
    // sound one is reached only through the fallback.
    WriteGenerationPair(dir / "WHOSWHO.DAB", ThreeWhosWho(), d.apply(ThreeWhosWho()));
    std::unique_ptr<CWhosWhoList> list = LoadWhosWho(dir);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_entries.size(), 3u);
    EXPECT_TRUE(prompt.History().empty());
  }
}

TEST(GuardedObjectFileTest, BothDamagedShowsTheMessage) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    ScriptedPrompt prompt;
    TempDir dir;
    WriteGenerationPair(dir / "WHOSWHO.DAB", d.apply(ThreeWhosWho()), d.apply(ThreeWhosWho()));
    EXPECT_EQ(LoadWhosWho(dir), nullptr);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, DamageMessage(dir));
  }
}

TEST(GuardedObjectFileTest, GenerationChoice) {
  // The two generations differ in their number of entries, 3 in generation 0 and none in
  // generation 1, so the count tells which was loaded. Equal times go to generation 1.
  struct Case { const char* name; int64_t time0; int64_t time1; size_t entries; };
  constexpr Case cases[] = {
      {"generation 1 newer", 1'700'000'000, 1'700'000'001, 0},
      {"generation 0 newer", 1'700'000'001, 1'700'000'000, 3},
      {"equal times", 1'700'000'000, 1'700'000'000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteGenerationPair(dir / "WHOSWHO.DAB", ThreeWhosWho(), EmptyWhosWho(), c.time0, c.time1);
    std::unique_ptr<CWhosWhoList> list = LoadWhosWho(dir);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_entries.size(), c.entries);
  }
}

TEST(GuardedObjectFileTest, MissingGenerationsAreSilentLockedOnesAreTold) {
  ScriptedPrompt prompt;
  TempDir dir;
  EXPECT_EQ(LoadWhosWho(dir), nullptr);
  EXPECT_TRUE(prompt.History().empty());

  WriteGenerationPair(dir / "WHOSWHO.DAB", ThreeWhosWho(), ThreeWhosWho());
  FileHandle hold0, hold1;
  ASSERT_TRUE(hold1.Open(dir / "WHOSWHO.DAB1", FileHandle::Access::ReadWrite, FileHandle::kDenyAll,
                         FileHandle::Creation::OpenExisting));
  EXPECT_NE(LoadWhosWho(dir), nullptr);  // from generation 0
  ASSERT_TRUE(hold0.Open(dir / "WHOSWHO.DAB0", FileHandle::Access::ReadWrite, FileHandle::kDenyAll,
                         FileHandle::Creation::OpenExisting));
  // Generation 1 is tried first and costs a prompt in both loads, generation 0 only in the second:
  // 1 + 2 sharing prompts, then 1 message.
  EXPECT_EQ(LoadWhosWho(dir), nullptr);
  // The sharing prompts (the user gave up each time), then, since nothing
  // loaded from files that exist, the damage message.
  ASSERT_EQ(prompt.History().size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(prompt.History()[i].kind, "sharing");
  EXPECT_EQ(prompt.History()[3].kind, "message");
}

TEST(GuardedObjectFileTest, OneGenerationAtATime) {
  TempDir dir;
  const std::string image = ParseObjectGeneration(ThreeWhosWho()).value();
  EXPECT_TRUE(WriteGuardedObjectGeneration(dir / "WHOSWHO.DAB1", {}, image));
  EXPECT_EQ(ToHex(ReadFileBytes(dir / "WHOSWHO.DAB1")), ToHex(ThreeWhosWho()));
  std::unique_ptr<CObject> object = ReadGuardedObjectGeneration(dir / "WHOSWHO.DAB1", &CWhosWhoList::kRuntimeClass);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<CWhosWhoList&>(*object).m_entries.size(), 3u);
  // Generation 1 is sound at this point, yet asking for the missing generation 0 gives null: this
  // function takes the full path with its digit and does not fall back.
  EXPECT_EQ(ReadGuardedObjectGeneration(dir / "WHOSWHO.DAB0", &CWhosWhoList::kRuntimeClass), nullptr);
  std::filesystem::create_directory(dir / "SUB.DAB0");
  EXPECT_FALSE(WriteGuardedObjectGeneration(dir / "SUB.DAB0", {}, image));
}

TEST(GuardedObjectFileTest, HeaderOfTheLoadedGeneration) {
  TempDir dir;
  GenerationHeader header{};
  // The last of the 64 bytes; a header copied short or left at zero would not compare equal.
  header[63] = 7;
  const std::string image = ParseObjectGeneration(EmptyWhosWho()).value();
  WriteGenerationPair(dir / "WHOSWHO.DAB", BuildObjectGeneration(header, image), std::nullopt);
  GenerationHeader read{};
  EXPECT_NE(LoadGuardedObjectFile(dir / "WHOSWHO.DAB", &CWhosWhoList::kRuntimeClass, kLabel, &read), nullptr);
  EXPECT_EQ(read, header);
}

TEST(GuardedObjectFileTest, UnwritableGenerationIsReported) {
  ScriptedPrompt prompt;
  TempDir dir;
  // The folder blocks generation 0. Generation 1 does not exist yet, so writing it puts no sound
  // copy at risk; the save does so and still returns false.
  std::filesystem::create_directory(dir / "WHOSWHO.DAB0");
  CWhosWhoList list;
  EXPECT_FALSE(SaveGuardedObjectFile(dir / "WHOSWHO.DAB", list, kLabel));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text,
            WideFromPath(dir / "WHOSWHO.DAB0") + u" ファイルに書き込めません\r\n" + std::u16string(kLabel));
  EXPECT_EQ(ToHex(ReadFileBytes(dir / "WHOSWHO.DAB1")), ToHex(EmptyWhosWho()));
}

TEST(GuardedObjectFileTest, ArchiveFailureTouchesNoFile) {
  ScriptedPrompt prompt;
  TempDir dir;
  WriteGenerationPair(dir / "WHOSWHO.DAB", ThreeWhosWho(), EmptyWhosWho());
  // The failure comes while the image is being made, before a commit begins, so both generations
  // stay as they were and the message names no path.
  EXPECT_FALSE(SaveGuardedObjectFile(dir / "WHOSWHO.DAB", CUnstorable(), kLabel));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"メモリファイルに書き込めません\r\n" + std::u16string(kLabel));
  EXPECT_EQ(ReadFileBytes(dir / "WHOSWHO.DAB0"), ThreeWhosWho());
  EXPECT_EQ(ReadFileBytes(dir / "WHOSWHO.DAB1"), EmptyWhosWho());
}

TEST(GuardedObjectFileTest, CrashDuringSaveKeepsOldOrNew) {
  ScriptedPrompt prompt;
  CWhosWhoList empty;
  int steps = 0;
  {
    TempDir dir;
    // Built without a step to stop at, io only counts; the loop below then stops the save once at
    // each counted step.
    CrashingGenerationIo io;
    ASSERT_TRUE(SaveGuardedObjectFile(dir / "WHOSWHO.DAB", empty, kLabel));
    steps = io.Steps();
  }
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(step);
    TempDir dir;
    WriteGenerationPair(dir / "WHOSWHO.DAB", ThreeWhosWho(), ThreeWhosWho());
    {
      // io is not passed to the save: it takes effect by existing, so the inner block must end
      // before the load.
      CrashingGenerationIo io(step);
      EXPECT_THROW((void)SaveGuardedObjectFile(dir / "WHOSWHO.DAB", empty, kLabel), SimulatedCrash);
      io.LoseUnsyncedData();
    }
    std::unique_ptr<CWhosWhoList> list = LoadWhosWho(dir);
    ASSERT_NE(list, nullptr);
    // 0 entries is the new list, 3 the old; another count or null would mean that a half-written
    // file was taken or both were lost.
    EXPECT_TRUE(list->m_entries.size() == 0 || list->m_entries.size() == 3);
  }
  EXPECT_TRUE(prompt.History().empty());
}

}  // namespace
}  // namespace taruvo::test
