// The sets of received message/partial pieces: their files, index files and
// the taking of a new piece. The join itself is in CFragmentManagerJoin.cpp.
#include "codec/fragment/CFragmentManager.h"

#include <algorithm>
#include <cassert>
#include <ctime>
#include <utility>

#include "codec/fragment/FragmentHeaders.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/HeaderSafety.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/digests/DigestHex.h"
#include "foundation/files/BomText.h"
#include "foundation/files/CDirectory.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/text/MailAddressText.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextCompare.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

constexpr char16_t kCannotOpen[] = u" ファイルを開けません。";
constexpr char16_t kCannotReadWrite[] = u" ファイルの読み書きに失敗しました。";
constexpr char16_t kFolderName[] = u"Fragments";

// An id goes into the index file as text only when it comes back as the same
// bytes and cannot break the line; otherwise as hexadecimal digits.
bool NeedsHexForm(std::string_view bytes) {
  // The round trip through UTF-16 catches bytes that code page 932 cannot represent uniquely;
  // comparing the result with the input is the whole test.
  return HasControlCharacter(bytes) || Utf16ToCp932(Cp932ToUtf16(bytes)) != bytes;
}

std::u16string HexOf(std::string_view bytes) {
  return Utf8ToUtf16(DigestHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The bytes are built in a local string and moved out at the end, so a bad digit or an odd length
// leaves the caller's string untouched. "4a" gives 4 * 16 + 10 = 0x4A.
bool FromHex(std::u16string_view text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
  }
  bytes = std::move(out);
  return true;
}

// The line's value when it begins with the prefix (without regard to case).
bool TakeValue(std::u16string_view line, std::u16string_view prefix, std::u16string_view& value) {
  if (line.size() < prefix.size() || CompareWideNNoCase(line, prefix, prefix.size()) != 0) return false;
  // The value is a view into line and is valid only until the next line is read into that string.
  value = line.substr(prefix.size());
  return true;
}

// Compares the stored piece with the bytes of the new copy.
bool SameBytes(const std::filesystem::path& stored, CXXFile& file, uint64_t start, uint64_t length) {
  CXXFile old(kFileBlockSize);
  if (!old.Open(stored, CFileMode::modeRead | CFileMode::shareDenyWrite)) return false;
  // Comparing lengths first spares reading the content and means the loop only has to cover length
  // bytes of each file.
  if (old.GetLength() != length) return false;
  std::string a(kCopyChunk, '\0'), b(kCopyChunk, '\0');
  file.Seek(static_cast<int64_t>(start), SeekOrigin::Begin);
  for (uint64_t done = 0; done < length;) {
    // The minimum is taken in 64 bits before narrowing, so a piece longer than 4 GB cannot wrap to
    // a small count.
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(length - done, kCopyChunk));
    const uint32_t gotOld = old.Read(a.data(), want);
    const uint32_t gotNew = file.Read(b.data(), want);
    // A short read on either side counts as a difference, so a truncated file never passes as the
    // same piece.
    if (gotOld != want || gotNew != want || a.compare(0, want, b, 0, want) != 0) return false;
    done += want;
  }
  return true;
}

}  // namespace

CFragmentManager::CFragmentManager(std::filesystem::path dataFolder, SameAccountTest sameAccount)
    : m_dataFolder(std::move(dataFolder)),
      m_folder(m_dataFolder / kFolderName),
      m_sameAccount(std::move(sameAccount)) {}

CFragmentManager::~CFragmentManager() = default;

std::filesystem::path CFragmentManager::SetFile(uint32_t setNumber, int32_t piece) const {
  return m_folder / MakeFileName(setNumber, piece);
}

bool CFragmentManager::SameAccount(std::u16string_view a, std::u16string_view b) const {
  // Equal addresses are settled here; the supplied test is asked only about differing ones.
  // Without a test, differing addresses are different accounts.
  if (a.size() == b.size() && CompareWideNNoCase(a, b, a.size()) == 0) return true;
  return m_sameAccount && m_sameAccount(a, b);
}

void CFragmentManager::NoteFailure(const std::filesystem::path& path, std::u16string_view text) const {
  // The list is mutable so that const methods such as ReadIndexFile and WriteIndexFile can report
  // failures too.
  m_failures.push_back(Failure{path, std::u16string(text)});
}

std::vector<Failure> CFragmentManager::TakeFailures() { return std::exchange(m_failures, {}); }

void CFragmentManager::Log(std::u16string_view text) const {
  if (m_log) m_log(text);
}

// Set 3 gives "00000003_00012.DAT" for piece 12 and "00000003_INDEX.DAT" for its index.
// ParseFileName relies on this layout: eight digits, an underscore, the suffix, then four
// characters of extension.
std::u16string CFragmentManager::MakeFileName(uint32_t setNumber, int32_t piece) {
  const std::string number = PaddedString(setNumber, 8);
  std::string suffix;
  if (piece == kIndexPiece) {
    suffix = "INDEX";
  } else if (piece == kJoinedPiece) {
    suffix = "ALL";
  } else if (piece == kWorkPiece) {
    suffix = "WORK";
  } else {
    suffix = PaddedString(piece, 5);
  }
  return Utf8ToUtf16(number + "_" + suffix + ".DAT");
}

// Both outputs are written only when the name is accepted, so a rejected name leaves the caller's
// values as they were.
bool CFragmentManager::ParseFileName(std::u16string_view name, uint32_t& setNumber, int32_t& piece) {
  auto allDigits = [](std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  };
  auto number = [](std::u16string_view text) {
    uint32_t n = 0;
    // Callers pass at most eight digits, already checked, so the largest result is 99999999 and
    // cannot overflow.
    for (const char16_t c : text) n = n * 10 + static_cast<uint32_t>(c - u'0');
    return n;
  };
  // The digits, underscore and ".DAT" take 13 characters, so 14 is the least that leaves a suffix.
  // This check must come first, as the fixed offsets below depend on it.
  if (name.size() < 14 || name[8] != u'_' || !allDigits(name.substr(0, 8))) return false;
  const std::u16string_view end = name.substr(name.size() - 4);
  if (CompareWideNNoCase(end, u".DAT", 4) != 0) return false;
  // For "00000003_00012.DAT", 18 characters long, this takes 18 - 13 = 5 characters from offset 9:
  // "00012".
  const std::u16string_view word = name.substr(9, name.size() - 13);
  auto is = [&](std::u16string_view w) { return word.size() == w.size() && CompareWideNNoCase(word, w, w.size()) == 0; };
  if (is(u"INDEX")) {
    piece = kIndexPiece;
  } else if (is(u"ALL")) {
    piece = kJoinedPiece;
  } else if (is(u"WORK")) {
    piece = kWorkPiece;
  } else if (word.size() == 5 && allDigits(word)) {
    piece = static_cast<int32_t>(number(word));
  } else {
    return false;
  }
  setNumber = number(name.substr(0, 8));
  return true;
}

// The numbers come from every set file, not just index files, so pieces left without a usable
// index cannot be mixed into a new set.
uint32_t CFragmentManager::NextFreeSetNumber() const {
  std::vector<uint32_t> numbers;
  CDirectory dir(m_folder / "*.DAT");
  std::u16string name;
  for (bool found = dir.FindFirst(name); found; found = dir.FindNext(name)) {
    uint32_t number = 0;
    int32_t piece = kJoinedPiece;
    if (ParseFileName(name, number, piece)) numbers.push_back(number);
  }
  // A record whose files are gone still holds its number.
  for (const auto& set : m_sets) numbers.push_back(set->setNumber);
  std::sort(numbers.begin(), numbers.end());
  uint32_t v = 0;
  for (const uint32_t n : numbers) {
    // With numbers 1, 1, 2 and 5, v climbs to 2 and stops at 5, since 5 - 2 > 1, and the result is
    // 3. Sorting keeps n from falling below v, so the unsigned subtraction cannot wrap, and
    // duplicates give 0 and pass.
    if (n - v > 1) break;
    v = std::max(v, n);
  }
  return v + 1;
}

// Rebuilds the records from the index files alone, replacing whatever was held. A set whose index
// cannot be used gets no record, but its files stay on disk until PurgeOldSets removes them as
// belonging to no set.
void CFragmentManager::Load() {
  m_sets.clear();
  CDirectory dir(m_folder / "*.DAT");
  std::u16string name;
  for (bool found = dir.FindFirst(name); found; found = dir.FindNext(name)) {
    uint32_t number = 0;
    int32_t piece = kJoinedPiece;
    if (!ParseFileName(name, number, piece) || piece != kIndexPiece) continue;
    auto record = std::make_unique<FMID_ITEM>();
    record->setNumber = number;
    if (ReadIndexFile(*record)) m_sets.push_back(std::move(record));
  }
  // Set even when no index was found or some were rejected, so an empty folder still lets
  // AddFragment and PurgeOldSets work.
  m_loaded = true;
}

// The caller fills in setNumber beforehand, since it selects the file. The lines may come in any
// order, and unknown ones are skipped.
bool CFragmentManager::ReadIndexFile(FMID_ITEM& record) const {
  record.pid.clear();
  record.mid.clear();
  record.total = 0;
  record.completed = false;
  record.from.clear();
  record.fromKnown = false;
  const std::filesystem::path path = SetFile(record.setNumber, kIndexPiece);
  CXXFile file(kFileBlockSize);
  if (!file.Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite)) {
    NoteFailure(path, kCannotOpen);
    return false;
  }
  try {
    BomTextReader reader(file);
    std::u16string line;
    std::u16string_view value;
    while (reader.ReadLine(line)) {
      // Each prefix includes its "=", so "PID=" cannot match a "PIDHex=" line and the order of
      // these tests does not matter.
      if (TakeValue(line, u"PIDHex=", value)) {
        // Undecodable digits leave the id empty, and the final check then rejects the whole set.
        if (!FromHex(value, record.pid)) record.pid.clear();
      } else if (TakeValue(line, u"PID=", value)) {
        record.pid = Utf16ToCp932(value);
      } else if (TakeValue(line, u"Total=", value)) {
        record.total = WideToIntLenient(value);
      } else if (TakeValue(line, u"MyAddress=", value)) {
        record.myAddress = value;
      } else if (TakeValue(line, u"From=", value)) {
        record.from = value;
        // An empty "From=" line still marks the sender as known, which keeps a piece without a
        // sender apart from a set recorded before senders were kept.
        record.fromKnown = true;
      } else if (TakeValue(line, u"Completed=", value)) {
        record.completed = WideToIntLenient(value) != 0;
      } else if (TakeValue(line, u"MIDHex=", value)) {
        if (!FromHex(value, record.mid)) record.mid.clear();
      } else if (TakeValue(line, u"MID=", value)) {
        record.mid = Utf16ToCp932(value);
      }
    }
  } catch (const CFileException&) {
    // The record may be half filled at this point, so callers must discard it on false, as Load
    // does.
    NoteFailure(path, kCannotOpen);
    return false;
  }
  // A damaged or foreign index file must not make the manager wait for
  // millions of pieces.
  return !record.pid.empty() && record.total >= 0 && record.total <= kMaxPieces;
}

// The file is written anew each time, which also renews the write time that PurgeOldSets measures
// a set's age by.
bool CFragmentManager::WriteIndexFile(const FMID_ITEM& record) const {
  const std::filesystem::path path = SetFile(record.setNumber, kIndexPiece);
  CXXFile file(kFileBlockSize);
  if (!file.Open(path, CFileMode::modeCreate | CFileMode::modeWrite)) {
    NoteFailure(path, kCannotOpen);
    return false;
  }
  BomTextWriter writer(file, kTextUtf8, true);
  auto idLine = [&](std::u16string_view name, const std::string& bytes) {
    // Only one of the two forms is written for an id, and ReadIndexFile accepts either.
    if (NeedsHexForm(bytes)) {
      writer.Write(std::u16string(name) + u"Hex=" + HexOf(bytes) + u"\r\n");
    } else {
      writer.Write(std::u16string(name) + u"=" + Cp932ToUtf16(bytes) + u"\r\n");
    }
  };
  idLine(u"PID", record.pid);
  writer.Write(u"MyAddress=" + WithoutControlCharacters(record.myAddress) + u"\r\n");
  // The line is left out for an unknown sender so that after reloading the set still matches by id
  // and address alone.
  if (record.fromKnown) writer.Write(u"From=" + WithoutControlCharacters(record.from) + u"\r\n");
  writer.Write(u"Total=" + DecimalText(record.total) + u"\r\n");
  if (record.completed) {
    writer.Write(u"Completed=1\r\n");
    idLine(u"MID", record.mid);
  }
  // Closing can throw CFileException, as StorePiece provides for. It is not caught here; on the
  // way from AddFragment it ends in the handler there.
  file.Close();
  return true;
}

// The returned pointer is owned by m_sets. Records are held by unique_ptr, so it survives growth
// of the vector but not removal of the set.
FMID_ITEM* CFragmentManager::FindSet(std::string_view pid, std::u16string_view ownAddress,
                                     std::u16string_view from) {
  for (const auto& set : m_sets) {
    // The id is compared byte for byte, while the address goes through SameAccount and so may
    // match by an alias.
    if (set->pid != pid || !SameAccount(set->myAddress, ownAddress)) continue;
    // Sets recorded before senders were kept match by id and address alone.
    if (set->fromKnown && CompareMailAddresses(set->from, from) != 0) continue;
    return set.get();
  }
  return nullptr;
}

FragmentResult CFragmentManager::AddFragment(CXXFile& file, uint64_t start, uint64_t length,
                                             std::u16string_view ownAddress, std::filesystem::path& joinedPath,
                                             std::string& identifier) {
  // Each mail starts with an empty chain. AddPiece checks a piece's id against it to stop loops
  // and excessive nesting.
  std::vector<std::string> chain;
  try {
    return AddPiece(file, start, length, ownAddress, joinedPath, identifier, chain);
  } catch (const CFileException& error) {
    // Reading the mail or an index file failed part-way: try again later.
    joinedPath.clear();
    // Both outputs are emptied again, because the exception may have come after one was filled in.
    identifier.clear();
    NoteFailure(error.GetFileName(), kCannotReadWrite);
    return FragmentResult::Failed;
  }
}

FragmentResult CFragmentManager::Refuse(std::u16string_view reason, std::string_view pid) const {
  // The id comes from the received mail, so its control characters are removed to keep the entry
  // on one line.
  Log(std::u16string(reason) + u" (ID: " + WithoutControlCharacters(Cp932ToUtf16(pid)) + u")");
  return FragmentResult::Refused;
}

std::optional<FragmentResult> CFragmentManager::CheckAgainstSet(const FMID_ITEM& set, int32_t number, int32_t total,
                                                                CXXFile& file, uint64_t start, uint64_t length) const {
  // A total of 0 means not told, so only two known totals can contradict each other.
  if (set.total != 0 && total != 0 && set.total != total) {
    return Refuse(u"分割メールの総数が既に届いた部分と食い違うため受け取りませんでした。", set.pid);
  }
  // The first copy of a piece wins: the same bytes again change nothing, a
  // copy that differs is not trusted.
  const std::filesystem::path stored = SetFile(set.setNumber, number);
  const bool present = std::filesystem::is_regular_file(stored);
  if (present && !SameBytes(stored, file, start, length)) {
    return Refuse(u"分割メールの同じ部分が異なる内容で再び届いたため受け取りませんでした。", set.pid);
  }
  if (set.completed) {
    // For a joined set an identical copy is accepted without joining again, so the same mail is
    // not produced twice.
    if (present) return FragmentResult::Taken;
    return Refuse(u"結合済みの分割メールに部分が届いたため受け取りませんでした。", set.pid);
  }
  // No value tells AddPiece to go on and store the piece: the set is still open, and the piece is
  // either new or identical to the stored one.
  return std::nullopt;
}

FMID_ITEM& CFragmentManager::CreateSet(std::string_view pid, std::u16string_view ownAddress,
                                       std::u16string_view from) {
  auto record = std::make_unique<FMID_ITEM>();
  // The number is chosen before the record joins m_sets. From then on the record itself reserves
  // it, even though no file exists until AddPiece writes the index.
  record->setNumber = NextFreeSetNumber();
  record->pid = pid;
  record->myAddress = ownAddress;
  record->from = from;
  record->fromKnown = true;
  m_sets.push_back(std::move(record));
  return *m_sets.back();
}

// Reads the piece's header, validates it, finds or creates its set, records the set in the index,
// stores the piece, and joins once pieces 1 to total are on disk. All checks come before the first
// write, so a refused piece leaves no file behind. CFileException may escape to AddFragment.
FragmentResult CFragmentManager::AddPiece(CXXFile& file, uint64_t start, uint64_t length,
                                          std::u16string_view ownAddress, std::filesystem::path& joinedPath,
                                          std::string& identifier, std::vector<std::string>& chain) {
  joinedPath.clear();
  identifier.clear();
  // Without Load the existing sets would be unknown, and a further piece of one of them would open
  // a second set.
  if (!m_loaded) return FragmentResult::Failed;
  if (length == 0) return FragmentResult::Refused;

  file.Seek(static_cast<int64_t>(start), SeekOrigin::Begin);
  HeaderLines lines;
  // The limit start + length keeps the header read inside this piece even when the file holds more
  // after it.
  ReadHeaderBlock(file, start + length, lines);
  CMailHeaderInfo header;
  ReadPieceFields(lines, header);
  // A piece without an id or number cannot be assigned to any set; it is refused without a log
  // line.
  if (header.partialId.empty() || header.partialNumber == 0) return FragmentResult::Refused;

  const int32_t number = header.partialNumber;
  const int32_t total = header.partialTotal;
  // A piece numbered above its set's total is stored like any other: it is
  // not needed for the join and stays on disk with the set.
  if (number < 1 || number > kMaxPieces || total < 0 || total > kMaxPieces) {
    return Refuse(u"分割メールの番号か総数が正しくないため受け取りませんでした。", header.partialId);
  }
  // The chain may hold up to kMaxNesting - 1 ids when a piece arrives here: with 8, sizes 0 to 7
  // pass. An id already in the chain would mean a piece inside its own joined mail.
  if (chain.size() >= kMaxNesting || std::find(chain.begin(), chain.end(), header.partialId) != chain.end()) {
    return Refuse(u"分割メールの入れ子が深すぎるか循環しているため結合しませんでした。", header.partialId);
  }
  // Control characters are removed here just as WriteIndexFile does, so the sender compares equal
  // before and after the set is reloaded. A mail without a sender gets an empty string.
  const std::u16string from =
      header.from.empty() ? std::u16string() : WithoutControlCharacters(header.from.front().address);

  FMID_ITEM* set = FindSet(header.partialId, ownAddress, from);
  if (set) {
    if (auto decided = CheckAgainstSet(*set, number, total, file, start, length)) return *decided;
  } else {
    set = &CreateSet(header.partialId, ownAddress, from);
  }
  // A piece that does not state the total must not erase one already known. Conflicting totals
  // were refused above, so this either fills in a 0 or repeats the same value.
  if (total != 0) set->total = total;
  (void)WriteIndexFile(*set);

  const uint32_t setNumber = set->setNumber;
  const FragmentResult stored = StorePiece(*set, number, file, start, length);
  // After a failure the record and index stay, so a later attempt with the same piece finds its
  // set again.
  if (stored != FragmentResult::Taken) return stored;
  // The test for 0 is essential: HasAllPieces checks nothing for a total of 0 and would answer
  // true. An identical piece that comes again also reaches this line, so it can start a join that
  // did not succeed earlier.
  if (set->total == 0 || !HasAllPieces(*set)) return FragmentResult::Taken;
  return JoinSet(setNumber, ownAddress, joinedPath, identifier, chain);
}

FragmentResult CFragmentManager::StorePiece(FMID_ITEM& set, int32_t number, CXXFile& file, uint64_t start,
                                            uint64_t length) {
  const std::filesystem::path path = SetFile(set.setNumber, number);
  if (std::filesystem::is_regular_file(path)) return FragmentResult::Taken;  // the same bytes, checked before
  CXXFile out(kFileBlockSize);
  if (!out.Open(path, CFileMode::modeCreate | CFileMode::modeWrite)) {
    NoteFailure(path, kCannotOpen);
    return FragmentResult::Failed;
  }
  uint64_t copied = 0;
  try {
    CopyBuffer copier(kCopyChunk);
    copied = copier.CopyStream(out, file, start, length);
    // Closing belongs inside the try block, so that an error raised only at that point also counts
    // as a failed copy.
    out.Close();
  } catch (const CFileException&) {
    try {
      // The file is closed before the removal below, since Windows normally refuses to delete a
      // file that is still open. A second error here must not hide the first.
      out.Close();
    } catch (const CFileException&) {
      // closed all the same
    }
    copied = length + 1;  // counts as short
  }
  if (copied != length) {
    // A short or torn piece would differ from every later copy and have it
    // refused: it is removed, so the piece can come again.
    std::error_code ignored;
    // The error_code form does not throw, so a failed removal still ends in the Failed result
    // below.
    std::filesystem::remove(path, ignored);
    return FragmentResult::Failed;
  }
  return FragmentResult::Taken;
}

// Looks at the files rather than at a counter, so the answer holds across restarts and for pieces
// arriving in any order. With a total of 3 it needs pieces 1, 2 and 3; a stored piece 4 is
// ignored.
bool CFragmentManager::HasAllPieces(const FMID_ITEM& set) const {
  for (int32_t n = 1; n <= set.total; ++n) {
    if (!std::filesystem::is_regular_file(SetFile(set.setNumber, n))) return false;
  }
  return true;
}

std::vector<CompletedSet> CFragmentManager::CollectCompleted() const {
  std::vector<CompletedSet> completed;
  for (const auto& set : m_sets) {
    // The path is built from the set number; whether the joined file still exists is not checked
    // here.
    if (set->completed) completed.push_back({SetFile(set->setNumber, kJoinedPiece), set->myAddress, set->mid});
  }
  return completed;
}

void CFragmentManager::DeleteSetsByMid(std::string_view identifier) {
  // Runs backwards because DeleteSet erases the element at i, which shifts only the later ones,
  // already visited. Decrementing inside the condition lets the unsigned index stop at 0 without
  // wrapping, and an empty list skips the loop.
  for (size_t i = m_sets.size(); i-- > 0;) {
    if (m_sets[i]->mid == identifier) DeleteSet(i);
  }
}

void CFragmentManager::DeleteSetFiles(uint32_t setNumber) const {
  CDirectory dir(m_folder / "*.DAT");
  std::u16string name;
  for (bool found = dir.FindFirst(name); found; found = dir.FindNext(name)) {
    uint32_t number = 0;
    int32_t piece = kJoinedPiece;
    // Matching by parsed number catches the pieces together with the INDEX, ALL and WORK files,
    // including pieces numbered above the total.
    if (!ParseFileName(name, number, piece) || number != setNumber) continue;
    // Removing a name never follows a link; a file that will not go stays.
    std::error_code ignored;
    std::filesystem::remove(m_folder / PathFromWide(name), ignored);
  }
}

void CFragmentManager::DeleteSet(size_t index) {
  assert(index < m_sets.size());
  // The number is copied first, because erasing the entry destroys the record it is read from.
  const uint32_t number = m_sets[index]->setNumber;
  m_sets.erase(m_sets.begin() + static_cast<ptrdiff_t>(index));
  DeleteSetFiles(number);
}

void CFragmentManager::PurgeOldSets() {
  // This guard protects the folder: before Load there are no records, and the second pass would
  // delete every set file as belonging to none.
  if (!m_loaded) return;
  const auto now = std::filesystem::file_time_type::clock::now();
  std::vector<std::unique_ptr<FMID_ITEM>> kept;
  for (auto& set : m_sets) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(SetFile(set->setNumber, kIndexPiece), error);
    // A set whose index has no readable write time loses its record here, and its files go in the
    // second pass.
    if (error) continue;
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - written).count();
    // The limit is 91 * 86400 = 7862400 seconds, and a set of exactly that age is dropped. A write
    // time in the future gives a negative age and keeps the set.
    if (age < kPurgeAgeSeconds) kept.push_back(std::move(set));
  }
  // The surviving records must be in place before the second pass, which decides by m_sets which
  // files still have an owner.
  m_sets = std::move(kept);

  CDirectory dir(m_folder / "*.DAT");
  std::u16string name;
  for (bool found = dir.FindFirst(name); found; found = dir.FindNext(name)) {
    uint32_t number = 0;
    int32_t piece = kJoinedPiece;
    // Files whose names do not follow the set pattern are left alone, even if they end in ".DAT".
    if (!ParseFileName(name, number, piece)) continue;
    const bool belongs = std::any_of(m_sets.begin(), m_sets.end(),
                                     [&](const auto& set) { return set->setNumber == number; });
    if (belongs) continue;
    std::error_code ignored;
    std::filesystem::remove(m_folder / PathFromWide(name), ignored);
  }
}

}  // namespace taruvo
