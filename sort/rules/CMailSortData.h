// One sorting rule: the kinds of mail it applies to, up to seven
// conditions (each a match expression over one text of a mail) and the
// mailbox the mail goes to. All conditions that are on must hold.
#pragma once

#include <cstdint>
#include <string>

#include "platform/archive/CObject.h"

namespace taruvo {

// One header-field condition: blank-separated field names and the
// expression their lines must satisfy.
struct MailSortField {
  uint32_t on = 0;
  std::u16string names;
  std::u16string value;
  friend bool operator==(const MailSortField&, const MailSortField&) = default;
};

class CMailSortData : public CObject {
  TARUVO_DECLARE_SERIAL(CMailSortData)

 public:
  // Target bits; no other bit is read.
  static constexpr uint32_t kTargetReceived = 0x1;
  static constexpr uint32_t kTargetSent = 0x2;
  // The schema every record is written with; schema 0 lacks the untitled
  // switch and the field conditions.
  static constexpr uint32_t kRecordSchema = 1;
  static constexpr int kFieldCount = 3;

  uint32_t targets = 0xFFFFFFFFu;
  uint32_t ownAccountOn = 0;
  std::u16string ownAccount;
  uint32_t peerAddressOn = 0;
  std::u16string peerAddress;
  uint32_t titleOn = 0;
  std::u16string title;
  uint32_t untitled = 0;
  uint32_t wholeTextOn = 0;
  std::u16string wholeText;
  MailSortField fields[kFieldCount];
  std::u16string destination;

  // Loading a record of a schema above kRecordSchema (a later build's,
  // whose extra fields cannot be placed) raises CArchiveException.
  void Serialize(CArchive& ar) override;

  friend bool operator==(const CMailSortData& a, const CMailSortData& b);
};

}  // namespace taruvo
