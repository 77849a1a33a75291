/*
 * Compares sort rules and reads and writes them in an archive. Serialize handles both directions,
 * and fields carry no names in the archive, so reading must follow the exact order of writing. A
 * schema number at the head of each record tells which fields follow.
 */
#include "sort/rules/CMailSortData.h"

#include "platform/archive/CArchive.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CMailSortData, CObject, 0)

bool operator==(const CMailSortData& a, const CMailSortData& b) {
  // Strings are compared exactly, even when their switch is off. A new member must be added here
  // too, or rules differing only in it would count as equal.
  return a.targets == b.targets && a.ownAccountOn == b.ownAccountOn && a.ownAccount == b.ownAccount &&
         a.peerAddressOn == b.peerAddressOn && a.peerAddress == b.peerAddress && a.titleOn == b.titleOn &&
         a.title == b.title && a.untitled == b.untitled && a.wholeTextOn == b.wholeTextOn &&
         a.wholeText == b.wholeText && a.fields[0] == b.fields[0] && a.fields[1] == b.fields[1] &&
         a.fields[2] == b.fields[2] && a.destination == b.destination;
}

void CMailSortData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(kRecordSchema);
    ar.WriteU32(targets);
    ar.WriteU32(ownAccountOn);
    ar.WriteString(ownAccount);
    ar.WriteU32(peerAddressOn);
    ar.WriteString(peerAddress);
    ar.WriteU32(titleOn);
    ar.WriteString(title);
    ar.WriteU32(untitled);
    ar.WriteU32(wholeTextOn);
    ar.WriteString(wholeText);
    for (const MailSortField& field : fields) {
      ar.WriteU32(field.on);
      ar.WriteString(field.names);
      ar.WriteString(field.value);
    }
    ar.WriteString(destination);
    return;
  }
  const uint32_t schema = ar.ReadU32();
  // A newer record may hold fields unknown here, which would shift every later read.
  if (schema > kRecordSchema) ar.Fail(CArchiveException::badSchema);
  targets = ar.ReadU32();
  ownAccountOn = ar.ReadU32();
  ownAccount = ar.ReadString();
  peerAddressOn = ar.ReadU32();
  peerAddress = ar.ReadString();
  titleOn = ar.ReadU32();
  title = ar.ReadString();
  // Records of schema 0 lack this value and the fields below; those members then keep what they
  // held before loading.
  if (schema >= 1) untitled = ar.ReadU32();
  wholeTextOn = ar.ReadU32();
  wholeText = ar.ReadString();
  if (schema >= 1) {
    for (MailSortField& field : fields) {
      field.on = ar.ReadU32();
      field.names = ar.ReadString();
      field.value = ar.ReadString();
    }
  }
  destination = ar.ReadString();
}

}  // namespace taruvo
