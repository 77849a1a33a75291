// Hand-written payload bytes for the reader's tests: two entries ("a.txt"
// holding "hello" and "b.md" holding "xy", both last written at
// 1970-01-01 00:00:00 UTC), with their CRC-32 values computed by zlib
// outside the program.
#pragma once

#include <string>

#include "tests/support/HexBytes.h"

namespace taruvo::test {

// The marker, "#FSH# " four times.
inline std::string MarkerBytes() { return HexBytes("'#FSH# #FSH# #FSH# #FSH# '"); }

// Version "2.07", no notice, 2 files, entries at 52, 73 bytes of entries.
inline std::string HeaderBytes(const char* countHex = "02 00 00 00", const char* sizeHex = "49 00 00 00") {
  return HexBytes("32 00 2E 00 30 00 37 00") + std::string(24, '\0') +
         HexBytes(std::string("00 00 00 00 | 00 00 00 00 | ") + countHex + " | 34 00 00 00 | " + sizeHex);
}

inline std::string FirstEntryBytes() {
  return HexBytes(
      "7F | 05 00 | 'a.txt' | 05 00 00 00 | 00 80 3E D5 | DE B1 9D 01 | 86 A6 10 36 | 06 00 00 00 |"
      "76 40 70 B3 | 1F 'hello'");
}

// The second entry with its type, method, file CRC and stored CRC given.
inline std::string SecondEntryBytes(const char* type = "7F", const char* method = "1F",
                                    const char* fileCrc = "99 28 E6 8F", const char* storedCrc = "39 07 04 26") {
  return HexBytes(std::string(type) + "| 04 00 | 'b.md' | 02 00 00 00 | 00 80 3E D5 | DE B1 9D 01 |" + fileCrc +
                  "| 03 00 00 00 |" + storedCrc + "|" + method + "'xy'");
}

inline std::string EndByte() { return HexBytes("1A"); }

// The whole good payload, from the marker on.
inline std::string GoodPayload() {
  return MarkerBytes() + HeaderBytes() + FirstEntryBytes() + SecondEntryBytes() + EndByte();
}

}  // namespace taruvo::test
