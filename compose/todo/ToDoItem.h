// The reservations of the to-do list: CToDoItem, what every item has (its
// kind, account, origin, state bits, run kind and send time), and
// CSendMailToDoItem, a mail to send with its draft in UPLOAD/.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/smtp/SendReservation.h"

namespace taruvo {

// 1980-01-01 00:00:00 local time, seconds since 1970: the send time and the
// draft time of an item that has none yet.
int64_t DefaultToDoTime();
// 1980-01-02 00:00:00 local time: a send time before it means "never sent";
// nullopt when the local time cannot be converted.
std::optional<int64_t> NeverSentBoundary();

class CToDoItem {
 public:
  static constexpr uint32_t kSendMail = 20000;
  // Bits of Stat.
  static constexpr uint32_t kEditing = SendReservation::kOpenInEditor;      // 0x1
  static constexpr uint32_t kTaken = SendReservation::kTakenIntoAccess;     // 0x2
  static constexpr uint32_t kSent = SendReservation::kSent;                 // 0x4
  static constexpr uint32_t kGivenUp = SendReservation::kGivenUp;           // 0x8
  // Run kinds (Pend).
  static constexpr uint32_t kNextAccess = 0, kAccessAfterNext = 1, kNextTimerAccess = 2, kHeld = 3;

  CToDoItem();
  virtual ~CToDoItem() = default;

  virtual std::u16string GetTitle() const = 0;
  // The file checks of the idle pass: true when the visible state changed.
  virtual bool CheckFileChanged() { return false; }
  virtual bool CheckFileMissing() { return false; }
  // Appends the item's lines (without "SendMail:" and "/"), each ended by LF.
  virtual void WriteFields(std::u16string& out) const;
  // Takes one line of a stored block; true when its key was known.
  virtual bool ParseField(std::u16string_view line);
  virtual void OnRemove() {}
  virtual bool HasFile() const { return false; }
  virtual std::filesystem::path GetFilePath() const { return {}; }
  // The trial build at reservation time; false with the reason in error.
  [[nodiscard]] virtual bool TestBuild(std::u16string_view draftText, std::u16string& error) { return true; }
  virtual void RelocatePaths(std::u16string_view oldFolder, std::u16string_view newFolder) {}
  // The user sends the item again (a resend, or a new reservation from the
  // editor): neither sent nor given up any more, so that it runs at its run
  // kind's access; the send time stays.
  virtual void ReopenForSending() { Stat &= ~(kSent | kGivenUp); }

  // Neither taken into an access nor sent: the item may be changed or deleted.
  bool IsIdle() const { return (Stat & (kTaken | kSent)) == 0; }
  // Every recipient refused it, or too many accesses failed: no access
  // takes it until the user sends it again.
  bool IsGivenUp() const { return (Stat & kGivenUp) != 0; }
  // To be taken by the next access of its account.
  bool IsRunnable() const { return Pend == kNextAccess && (Stat & (kEditing | kTaken | kSent | kGivenUp)) == 0; }
  // The mail was made from an article of a mailbox.
  bool HasOrigin() const { return Room != 0; }
  // Unique among the items of this run and never reused, so that a window
  // can name an item it shows and find it again under the lock (or learn
  // that it is gone) without keeping a pointer the list may free.
  uint64_t ItemId() const { return m_id; }

  uint32_t Cmd = kSendMail;
  uint32_t Acnt = 0;
  uint32_t Room = 0;
  uint32_t Atcl = 0;
  uint32_t Stat = 0;
  uint32_t Pend = kNextAccess;
  int64_t Time;
  // Set while the control center's to-do page places the items.
  bool placed = false;
  // Read with the editing mark: the run that had it open in an editor ended
  // first, so its draft may hold only the send dialog's text. The start
  // asks about it (or holds it) before any access may send it.
  bool leftInEditor = false;

 private:
  uint64_t m_id;
};

class CSendMailToDoItem : public CToDoItem {
 public:
  CSendMailToDoItem();

  std::u16string GetTitle() const override { return Title; }
  bool CheckFileChanged() override;
  bool CheckFileMissing() override;
  void WriteFields(std::u16string& out) const override;
  bool ParseField(std::u16string_view line) override;
  bool HasFile() const override { return !fullPath.empty(); }
  std::filesystem::path GetFilePath() const override { return fullPath; }
  [[nodiscard]] bool TestBuild(std::u16string_view draftText, std::u16string& error) override;
  void RelocatePaths(std::u16string_view oldFolder, std::u16string_view newFolder) override;
  // Also forgets the refusals and failed accesses that gave it up; a mail
  // sent before goes to every recipient again, one given up only to those
  // it has not reached.
  void ReopenForSending() override;

  // Names the draft: File and the full path under the data folder's UPLOAD/.
  void SetFile(std::u16string_view name);
  // Title := "メール送信 " + subject, then the encoding and attachments.
  void SetTitleFromSubject(std::u16string_view subject);
  // In-Reply-To and References as header lines for display.
  std::u16string FormatReferenceLines() const;
  // Reads the draft's header again for its subject; false when the draft
  // cannot be read (the re-read stays pending).
  bool ReadDraftHeader(int64_t modified);

  // The copy sending works on, and taking back what sending changed.
  SendReservation ToReservation() const;
  void TakeSendResult(const SendReservation& sent);

  std::u16string File;
  std::filesystem::path fullPath;
  std::u16string Title;
  int64_t FileTS;
  bool rereadPending = true;
  std::u16string Leader = u"> ";
  std::u16string Encd;
  uint32_t Frgsz = 0;  // KB; 0 = not split
  std::vector<std::u16string> Attach;
  std::string InReplyTo;                // code page 932
  std::vector<std::string> References;  // code page 932
  // What earlier accesses achieved (recipients reached, Message-IDs); kept
  // for the run only.
  SendRecord record;
};

// The title of a reservation without a subject.
inline constexpr std::u16string_view kSendMailTitle = u"メール送信";
// The title of a reservation whose draft has vanished.
inline constexpr std::u16string_view kMissingDraftTitle = u"？？？";

}  // namespace taruvo
