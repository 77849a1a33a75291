// Reading the predecessor's settings and mailbox list for the wizard.
#include "migrate/MigrationSource.h"

#include <string.h>

#include <charconv>
#include <system_error>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/settings/PasswordScramble.h"
#include "foundation/text/MailAddressText.h"
#include "foundation/text/MailText.h"
#include "foundation/text/TextTrim.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/COldMailArticleData.h"
#include "migrate/PredecessorFolder.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Reads the version and member ids from SETTING.DAT, lists the mailboxes with their sizes and
// record counts, and works out the disk space for the ticked ones. ReadPredecessorSettings has to
// run first, because ListMigrationMailboxes chooses its source of names by the version found.
// EstimateMigrationSpace then adds up the sizes and counts from that list. Data that cannot be
// read leaves empty or zero values behind instead of ending the run.
constexpr std::string_view kUserInfoKey = "UserInfo=";
constexpr std::string_view kVersionKey = "LastRunVersion=";

void Wipe(std::string& text) {
  // Overwrites before clear, which would set the size to 0; explicit_bzero is used because the
  // compiler may drop a plain memset of a dying buffer.
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

std::filesystem::path SettingsPath(const std::filesystem::path& folder) {
  return FindPredecessorFile(folder, "SETTING.DAT");
}

std::u16string MegabyteText(double megabytes) {
  char buffer[64];
  // Precision 0 rounds to a whole number. A 64-bit byte count in megabytes has at most 14 digits,
  // so the buffer cannot run out.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, megabytes, std::chars_format::fixed, 0).ptr;
  return Utf8ToUtf16(std::string_view(buffer, static_cast<size_t>(end - buffer))) + u" MB";
}

}  // namespace

bool IsPredecessorFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // With ec a folder that cannot be examined gives false instead of an exception.
  return !folder.empty() && std::filesystem::is_regular_file(SettingsPath(folder), ec);
}

std::vector<std::u16string> MemberIdsFromUserInfo(std::string& decoded) {
  std::vector<std::u16string> ids(3);
  if (decoded.size() >= 5) {
    size_t at = 4;
    for (int field = 1; field <= 7; ++field) {
      const size_t end = decoded.find('\r', at);
      // A field counts only when its CR is there; ids after a cut-off text stay empty.
      if (end == std::string::npos) break;
      if (field == 3 || field == 5 || field == 7) {
        std::u16string id;
        // The predecessor kept what was typed, in either width and with blanks.
        const std::u16string typed = Cp932ToUtf16(std::string_view(decoded).substr(at, end - at));
        if (NormalizeMemberId(TrimText(FullWidthToHalfWidth(typed)), id)) {
          // Fields 3, 5 and 7 go to entries 0, 1 and 2. An id that fails to normalise leaves its
          // own entry empty, so the others keep their places.
          ids[static_cast<size_t>(field / 2 - 1)] = id;
        }
      }
      at = end + 1;
    }
  }
  Wipe(decoded);
  return ids;
}

PredecessorSettings ReadPredecessorSettings(const std::filesystem::path& folder) {
  PredecessorSettings settings;
  // Set before the file is opened, so that the early return also gives three entries.
  settings.memberIds.assign(3, std::u16string());
  CXXFile file(0x1000);
  if (!file.Open(SettingsPath(folder), CFileMode::modeRead | CFileMode::shareDenyNone | CFileMode::modeRegularFile)) {
    return settings;
  }
  std::string line;
  try {
    while (file.ReadLine(line)) {
      if (line.starts_with(kUserInfoKey)) {
        std::optional<std::string> decoded = UnscramblePassword(Cp932ToUtf16(line.substr(kUserInfoKey.size())));
        // A value that cannot be decoded leaves the ids as they were.
        if (decoded) settings.memberIds = MemberIdsFromUserInfo(*decoded);
      } else if (line.starts_with(kVersionKey)) {
        settings.version = Cp932ToUtf16(std::string_view(line).substr(kVersionKey.size()));
      }
      Wipe(line);
    }
  } catch (const CFileException&) {
    // What was read stands; a settings file that stops reading is no reason to stop.
  }
  // Reached after an exception too, when the wipe inside the loop was skipped.
  Wipe(line);
  return settings;
}

bool IsThirdGeneration(std::u16string_view version) { return version.starts_with(u"3."); }

std::vector<MigrationMailbox> ListMigrationMailboxes(const std::filesystem::path& folder,
                                                     const PredecessorSettings& settings,
                                                     std::vector<Failure>& problems) {
  std::vector<std::u16string> names;
  if (IsThirdGeneration(settings.version)) {
    CMailBoxDB list;
    // A failure without text has nothing to tell the user and is dropped; whatever names were
    // loaded are listed either way.
    if (const Outcome loaded = LoadMailBoxDB(list, folder); !loaded && !loaded.Error().text.empty()) {
      problems.push_back(loaded.Error());
    }
    for (const auto& mailbox : list.Mailboxes()) names.push_back(mailbox->name);
    for (const std::u16string& refused : list.Refused()) {
      problems.push_back(Failure{{}, refused + u"\r\nこの名前はファイル名に使えないため、一覧に入れません。"});
    }
  } else {
    names = settings.memberIds;
  }
  std::vector<MigrationMailbox> mailboxes;
  for (std::u16string& name : names) {
    MigrationMailbox mailbox;
    // A refused name, such as an empty member id, never becomes part of a path, but still gets its
    // entry with size and count 0.
    if (IsSafeMailboxName(name)) {
      std::error_code ec;
      const uint64_t size = std::filesystem::file_size(
          FindPredecessorFile(folder, std::filesystem::path("MAIL") / PathFromWide(name + u".TXT")), ec);
      // On failure file_size returns the largest value, not 0, so ec has to decide.
      mailbox.textSize = ec ? 0 : size;
      const uint32_t count = CountMixRecords(folder, name);
      mailbox.records = count == kUnreadableMixCount ? 0 : static_cast<int32_t>(count);
    }
    // Moved only now, because the lookups above still need the name.
    mailbox.name = std::move(name);
    mailboxes.push_back(std::move(mailbox));
  }
  return mailboxes;
}

uint64_t EstimateMigrationSpace(std::span<const MigrationMailbox> ticked, bool thirdGeneration) {
  const uint64_t perRecord = thirdGeneration ? 66 : 111;
  // The rounding constant is the one the estimate has always used.
  constexpr uint64_t kRound = 32867;
  // Clears the low 15 bits, leaving a multiple of 32768.
  constexpr uint64_t kBlock = ~uint64_t{32767};
  uint64_t total = 0;
  for (const MigrationMailbox& m : ticked) {
    const uint64_t records = m.records < 0 ? 0 : static_cast<uint64_t>(m.records);
    // For a third-generation mailbox with 1000 bytes of text and 100 records, 1000 + 6600 + 32867
    // = 40467 becomes 32768. The second sum, 39467, becomes 32768 as well, 65536 in all.
    total += (m.textSize + perRecord * records + kRound) & kBlock;
    total += (66 * records + kRound) & kBlock;
  }
  return total;
}

std::u16string NeededSpaceText(uint64_t estimate) {
  // The addition makes a small need show as 1 MB: 65536 bytes come to about 0.56, which rounds to
  // 1, while 0 stays "0 MB".
  return MegabyteText(static_cast<double>(estimate + 524287) / 1048576.0);
}

std::u16string FreeSpaceText(uint64_t freeBytes) { return MegabyteText(static_cast<double>(freeBytes) / 1048576.0); }

}  // namespace taruvo
