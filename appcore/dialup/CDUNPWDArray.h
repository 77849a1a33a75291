// The user name and password kept per dial-up entry, used when the entries
// do not share one pair, and their lines in SETTING.DAT ("DUNPWDU=", and the
// older "DUNPWD=" that is only read). The passwords are plain in memory
// only: the lines this program writes carry none (it is in the keyring,
// DialUpCredentials.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

struct CDUNPWDData {
  std::u16string entryName;
  std::u16string userName;
  std::u16string password;
  // The password came from a stored line (the scrambled form of older
  // versions), not from the keyring: it is still to be moved there.
  bool passwordFromLine = false;

  void CopyFrom(const CDUNPWDData& other);
  ~CDUNPWDData();
};

class CDUNPWDArray {
 public:
  CDUNPWDArray() = default;
  CDUNPWDArray(const CDUNPWDArray& other) { Copy(other); }
  CDUNPWDArray& operator=(const CDUNPWDArray& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  // The first record whose entry name equals name, Latin letters compared
  // without case; with create, a new empty record for name is appended when
  // none exists. Null otherwise.
  CDUNPWDData* Find(std::u16string_view name, bool create);
  // Deletes every record, then appends a copy of each of other's, in order.
  void Copy(const CDUNPWDArray& other);
  // Deletes the records whose user name and password are both empty.
  void RemoveEmpty();
  void RemoveAll() { m_records.clear(); }

  size_t Size() const { return m_records.size(); }
  CDUNPWDData& operator[](size_t i) { return *m_records[i]; }
  const CDUNPWDData& operator[](size_t i) const { return *m_records[i]; }

 private:
  std::vector<std::unique_ptr<CDUNPWDData>> m_records;
};

// The text behind "DUNPWDU=" into record (every field cleared first): a
// quoted entry name (a double quote inside doubled), ",", then the scrambled
// body "UN=user LF PW=password LF RN=n LF". False when the value does not
// start with a quote or the closing quote is not followed by ",".
bool ParseDialUpPasswordEntry(CDUNPWDData& record, std::u16string_view value);
// The same for "DUNPWD=" lines, whose body is the older scramble of code
// page 932 text.
bool ParseLegacyDialUpPasswordEntry(CDUNPWDData& record, std::u16string_view value);
// The text behind "DUNPWDU=" for record, with password as the body's
// password (the program passes an empty one). RN is a tick count, so that
// equal credentials give different texts.
std::u16string FormatDialUpPasswordEntry(const CDUNPWDData& record, std::u16string_view password);

}  // namespace taruvo
