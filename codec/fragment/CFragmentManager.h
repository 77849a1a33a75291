// Keeps received message/partial pieces (RFC 2046) in the data folder's
// Fragments folder, groups them into sets, and joins a set into one mail when
// its last piece arrives. Used on one thread at a time; shows nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CXXFile;

// One set of pieces, as its index file records it.
struct FMID_ITEM {
  uint32_t setNumber = 0;
  std::string pid;             // the pieces' message/partial id
  int32_t total = 0;           // number of pieces; 0 while no piece told it
  std::u16string myAddress;    // the own address the pieces came in for
  bool completed = false;      // true once joined ("Completed=" not 0)
  std::string mid;             // identifier of the joined mail; empty until then
  std::u16string from;         // the pieces' sender (From address)
  bool fromKnown = false;      // false for a set recorded without its sender
};

// A joined set, for filing its mail.
struct CompletedSet {
  std::filesystem::path path;  // the joined mail (the set's ALL file)
  std::u16string ownAddress;
  std::string identifier;      // for the "Defrag-ID: " line
};

// What became of a piece handed to AddFragment.
enum class FragmentResult {
  Taken,    // stored; joined when it completed its set
  Refused,  // never usable (malformed, out of range, a differing copy, another
            // sender, a loop of nested pieces): file it as an ordinary mail
  Failed,   // a file could not be read or written: try again later
};

class CFragmentManager {
 public:
  // The pieces of a set share an id, an own address and a sender. Two own
  // addresses belong to the same set when this says so; by default when
  // they are equal without regard to case. (The account list adds aliases.)
  using SameAccountTest = std::function<bool(std::u16string_view, std::u16string_view)>;
  // Receives one line for every piece refused as hostile or broken.
  using LogSink = std::function<void(std::u16string_view)>;

  // The most pieces a set may have and the deepest nesting of pieces inside
  // joined pieces that is followed.
  static constexpr int32_t kMaxPieces = 1000;
  static constexpr size_t kMaxNesting = 8;
  // Sets whose index file is this old (91 days) are purged.
  static constexpr int64_t kPurgeAgeSeconds = 7862400;
  // The piece numbers of a set's files that hold no received piece: its
  // index file, its joined mail and the join's work file. Pieces count from 1.
  static constexpr int32_t kIndexPiece = -1;
  static constexpr int32_t kJoinedPiece = 0;
  static constexpr int32_t kWorkPiece = -2;

  explicit CFragmentManager(std::filesystem::path dataFolder, SameAccountTest sameAccount = {});
  ~CFragmentManager();
  CFragmentManager(const CFragmentManager&) = delete;
  CFragmentManager& operator=(const CFragmentManager&) = delete;

  void SetLog(LogSink log) { m_log = std::move(log); }

  // The files that could not be read or written since the last call (an
  // index file on Load, a piece or the joined mail on AddFragment, which
  // then answers Failed), for the caller to show; the list is emptied.
  std::vector<Failure> TakeFailures();

  // Reads every set's index file; the manager works only after this.
  void Load();
  bool IsLoaded() const { return m_loaded; }

  // Takes the piece held in file from start for length bytes. When it
  // completes its set, joinedPath receives the joined mail's path and
  // identifier the set's identifier (for the "Defrag-ID: " line); both are
  // emptied first. Failed before Load.
  [[nodiscard]] FragmentResult AddFragment(CXXFile& file, uint64_t start, uint64_t length,
                                           std::u16string_view ownAddress, std::filesystem::path& joinedPath,
                                           std::string& identifier);

  // Every completed set, in order.
  std::vector<CompletedSet> CollectCompleted() const;
  // Deletes every set (record and files) whose identifier equals this one.
  void DeleteSetsByMid(std::string_view identifier);
  // Deletes the sets whose index file was last written 91 days ago or more,
  // and every file of the folder that belongs to no remaining set.
  void PurgeOldSets();
  // Removes the record at index and deletes its set's files.
  void DeleteSet(size_t index);

  const std::vector<std::unique_ptr<FMID_ITEM>>& Sets() const { return m_sets; }
  const std::filesystem::path& Folder() const { return m_folder; }

  // The lowest set number above the first gap among the numbers of the
  // folder's set files (1 when there are none).
  uint32_t NextFreeSetNumber() const;
  // "%08d_" and INDEX (kIndexPiece), ALL (kJoinedPiece), WORK (kWorkPiece) or
  // "%05d" (n >= 1), ".DAT".
  static std::u16string MakeFileName(uint32_t setNumber, int32_t piece);
  // Accepts exactly the names MakeFileName makes (suffix words and ".DAT"
  // without regard to case).
  static bool ParseFileName(std::u16string_view name, uint32_t& setNumber, int32_t& piece);
  // Reads the record's index file; false when it cannot be opened (a
  // failure is noted) or holds no usable set.
  [[nodiscard]] bool ReadIndexFile(FMID_ITEM& record) const;
  // Rewrites the record's index file; false (a failure is noted) when it cannot.
  [[nodiscard]] bool WriteIndexFile(const FMID_ITEM& record) const;

 private:
  std::filesystem::path SetFile(uint32_t setNumber, int32_t piece) const;
  FMID_ITEM* FindSet(std::string_view pid, std::u16string_view ownAddress, std::u16string_view from);
  bool SameAccount(std::u16string_view a, std::u16string_view b) const;
  void Log(std::u16string_view text) const;
  void NoteFailure(const std::filesystem::path& path, std::u16string_view text) const;
  FragmentResult AddPiece(CXXFile& file, uint64_t start, uint64_t length, std::u16string_view ownAddress,
                          std::filesystem::path& joinedPath, std::string& identifier,
                          std::vector<std::string>& chain);
  // Logs why a piece was refused; always Refused.
  FragmentResult Refuse(std::u16string_view reason, std::string_view pid) const;
  // What becomes of a piece of a set that exists: nothing decided yet, the
  // same copy again (Taken), or a refusal.
  std::optional<FragmentResult> CheckAgainstSet(const FMID_ITEM& set, int32_t number, int32_t total, CXXFile& file,
                                                uint64_t start, uint64_t length) const;
  FMID_ITEM& CreateSet(std::string_view pid, std::u16string_view ownAddress, std::u16string_view from);
  // Stores the piece as piece `number` of the set unless that piece is on
  // disk already (the caller checked it holds the same bytes).
  FragmentResult StorePiece(FMID_ITEM& set, int32_t number, CXXFile& file, uint64_t start, uint64_t length);
  bool HasAllPieces(const FMID_ITEM& set) const;
  // Joins the set's pieces; see CFragmentManagerJoin.cpp.
  FragmentResult JoinSet(uint32_t setNumber, std::u16string_view ownAddress, std::filesystem::path& joinedPath,
                         std::string& identifier, std::vector<std::string>& chain);
  void DeleteSetFiles(uint32_t setNumber) const;

  std::filesystem::path m_dataFolder;
  std::filesystem::path m_folder;
  SameAccountTest m_sameAccount;
  LogSink m_log;
  std::vector<std::unique_ptr<FMID_ITEM>> m_sets;
  bool m_loaded = false;
  mutable std::vector<Failure> m_failures;
};

}  // namespace taruvo
