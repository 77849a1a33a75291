// The send reservation as the sending of mail needs it, and the to-do list
// it lives in. The composition subsystem owns both; until it exists this is
// the smallest form sending can run on: the item's fields, and a list that
// applies a change under its lock and saves (RecordedToDoList, in
// transfer/waiting/, stands in for it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace taruvo {

// What earlier accesses achieved for a reservation, kept with it so that a
// later access sends only what the server has not accepted yet and reuses
// the same Message-IDs.
struct SendRecord {
  std::string messageIdLocal;  // the mail's Message-ID parts, fixed at the first attempt
  std::string messageIdDomain;
  std::string partialIdLocal;  // the common id of split sending
  std::string partialIdDomain;
  int64_t date = 0;  // the mail's Date, fixed with its Message-ID (seconds since 1970)
  // "<piece> <address>" for every piece (0 when unsplit) the server took
  // for that recipient at the end of data.
  std::vector<std::string> delivered;
  // Recipients the server refused for good (5xx), or whose address cannot
  // go into an envelope; they are not offered again.
  std::vector<std::string> refused;
  int32_t attempts = 0;  // accesses that ended without finishing the reservation
};

struct SendReservation {
  static constexpr int32_t kSendMail = 20000;
  // Bits of Stat.
  static constexpr uint32_t kOpenInEditor = 0x1;
  static constexpr uint32_t kTakenIntoAccess = 0x2;
  static constexpr uint32_t kSent = 0x4;
  // Given up: every recipient was refused, or the reservation failed in
  // kMaxSendAttempts accesses; never taken into an access again.
  static constexpr uint32_t kGivenUp = 0x8;
  static constexpr int32_t kMaxSendAttempts = 5;

  int32_t Cmd = kSendMail;
  uint32_t Acnt = 0;
  uint32_t Stat = 0;
  int32_t Pend = 0;
  int64_t Time = 0;  // seconds since 1970: when it was sent
  std::u16string Encd;
  int32_t Frgsz = 0;  // piece size in KB; 0 sends unsplit
  std::vector<std::filesystem::path> Attach;
  std::string InReplyTo;
  std::vector<std::string> References;
  std::filesystem::path draftPath;
  SendRecord record;

  std::filesystem::path GetFilePath() const { return draftPath; }
};

// The to-do list's lock and its save.
class ToDoList {
 public:
  virtual ~ToDoList() = default;
  // Applies `change` to the item under the to-do lock and saves the list
  // (TODOLIST.DAT) before the lock is released.
  virtual void Update(SendReservation& item, const std::function<void(SendReservation&)>& change) = 0;
};

// The to-do list as an access takes its send reservations. An item taken
// into an access carries Stat 0x2 until the access has ended; the access
// works on copies, so it never holds a pointer into the list, and the list
// refuses to delete or change a taken item meanwhile.
class AccessReservations : public ToDoList {
 public:
  // Under the to-do lock: marks the runnable send reservations of these
  // accounts as taken (or, for a start that was refused, takes them back).
  virtual void MarkTaken(const std::vector<uint32_t>& accounts, bool taken) = 0;
  // Under the to-do lock: copies of the account's taken reservations, in
  // list order.
  virtual std::vector<SendReservation> CollectTaken(uint32_t account) = 0;
  // Under the to-do lock: the holds of `kind` (1 the access after next, 2
  // the next timer access) now wait for the next access.
  virtual void ReleaseHold(int32_t kind) = 0;
  // The end of an access, under the to-do lock: sent reservations leave
  // the list, the others are no longer taken, holds of kind 1 are released.
  virtual void FinishAccess() = 0;
};

}  // namespace taruvo
